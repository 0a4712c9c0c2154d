// The printer on the system print queue; see cups_printer.h. Every call gets
// its own connection to the scheduler with short time limits, so that a
// missing or stuck scheduler never holds the screen for long. The library
// is reached through the functions it exports, their types taken from its
// header; nothing of it is linked into the program.
#include "platform/real/cups_printer.h"

#include <cups/cups.h>

#include <optional>
#include <thread>

#include "platform/cp437.h"
#include "platform/shared_library.h"

namespace zem {

// Every library function the printer calls.
#define ZEM_CUPS_FUNCTIONS(F)                                                                        \
  F(cupsCancelDestJob) F(cupsCopyDestInfo) F(cupsCreateDestJob) F(cupsDoRequest) F(cupsEncryption)   \
  F(cupsFinishDestDocument) F(cupsFreeDestInfo) F(cupsFreeDests) F(cupsGetNamedDest) F(cupsGetOption) \
  F(cupsLastError) F(cupsLastErrorString) F(cupsServer) F(cupsStartDestDocument) F(cupsUser)          \
  F(cupsWriteRequestData) F(httpAssembleURIf) F(httpClose) F(httpConnect2) F(httpSetTimeout)         \
  F(ippAddString) F(ippAddStrings) F(ippDelete) F(ippFindAttribute) F(ippGetInteger) F(ippGetString)  \
  F(ippNewRequest) F(ippPort)

struct CupsPrinter::Cups {
  explicit Cups(const std::string& soname) : library(soname) {}
  // True when the library and every function were found.
  bool bind_all() {
    bool all = library.loaded();
#define ZEM_CUPS_BIND(name) all = library.bind(name, #name) && all;
    ZEM_CUPS_FUNCTIONS(ZEM_CUPS_BIND)
#undef ZEM_CUPS_BIND
    return all;
  }

  SharedLibrary library;
#define ZEM_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  ZEM_CUPS_FUNCTIONS(ZEM_CUPS_MEMBER)
#undef ZEM_CUPS_MEMBER
};

namespace {

using Cups = CupsPrinter::Cups;

// The scheduler is normally local: a connection comes at once or not at
// all. A remote one that does not answer must not hold the screen long.
constexpr int kConnectMilliseconds = 300;
// Longest wait for one reply from a connected scheduler.
constexpr double kReplySeconds = 5.0;
constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr const char* kJobTitle = "zem";

// Owners of the library's objects, freed by the library's own functions.
template <typename T>
struct Freed {
  const Cups* cups;
  void operator()(T* p) const;
};
template <>
void Freed<http_t>::operator()(http_t* p) const { cups->httpClose(p); }
template <>
void Freed<cups_dest_t>::operator()(cups_dest_t* p) const { cups->cupsFreeDests(1, p); }
template <>
void Freed<cups_dinfo_t>::operator()(cups_dinfo_t* p) const { cups->cupsFreeDestInfo(p); }
template <>
void Freed<ipp_t>::operator()(ipp_t* p) const { cups->ippDelete(p); }
template <typename T>
using Owned = std::unique_ptr<T, Freed<T>>;
using Http = Owned<http_t>;
using Dest = Owned<cups_dest_t>;
using Info = Owned<cups_dinfo_t>;
using Ipp = Owned<ipp_t>;

// Called when a reply is late: give up instead of waiting on.
int give_up(http_t*, void*) { return 0; }

Http connect(const Cups& c) {
  Http http(c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                           kConnectMilliseconds, nullptr),
            {&c});
  if (http) c.httpSetTimeout(http.get(), kReplySeconds, &give_up, nullptr);
  return http;
}

Dest named_dest(const Cups& c, http_t* http, const char* name) {
  return Dest(c.cupsGetNamedDest(http, name, nullptr), {&c});
}

std::string option(const Cups& c, const cups_dest_t& dest, const char* name) {
  const char* v = c.cupsGetOption(name, dest.num_options, dest.options);
  return v ? v : "";
}

// The library's messages are UTF-8; the program's texts are CP437.
std::string to_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (const auto cp = decode_utf8(utf8, pos)) {
      if (const auto code = unicode_to_cp437(*cp)) out += static_cast<char>(*code);
    }
  }
  return out;
}

PrintOutcome failed(std::string_view why) { return {false, to_cp437(why)}; }

PrintOutcome last_error(const Cups& c) {
  const char* why = c.cupsLastErrorString();
  return failed(why && *why ? why : "the print queue did not answer");
}

struct JobState {
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string message;  // the queue's word on the job, often empty
};

bool job_state(const Cups& c, http_t* http, int job_id, JobState& out) {
  ipp_t* request = c.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  c.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", c.ippPort(), "/jobs/%d",
                     job_id);
  c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
  static const char* const wanted[] = {"job-state", "job-printer-state-message"};
  c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  const Ipp reply(c.cupsDoRequest(http, request, "/"), {&c});
  if (!reply || c.cupsLastError() > IPP_STATUS_OK_CONFLICTING) return false;
  ipp_attribute_t* state = c.ippFindAttribute(reply.get(), "job-state", IPP_TAG_ENUM);
  if (!state) return false;
  out.state = static_cast<ipp_jstate_t>(c.ippGetInteger(state, 0));
  out.message.clear();
  if (ipp_attribute_t* msg = c.ippFindAttribute(reply.get(), "job-printer-state-message", IPP_TAG_TEXT)) {
    if (const char* s = c.ippGetString(msg, 0, nullptr)) out.message = s;
  }
  return true;
}

// Why a job that ended in `state` was not printed, or nothing when it was
// printed or is still on its way.
std::optional<std::string> not_printed(const JobState& job) {
  std::string why;
  switch (job.state) {
    case IPP_JSTATE_COMPLETED: return std::nullopt;
    case IPP_JSTATE_CANCELED: why = "the print job was canceled"; break;
    case IPP_JSTATE_ABORTED: why = "the print job was aborted"; break;
    case IPP_JSTATE_STOPPED: why = "the print job was stopped"; break;
    case IPP_JSTATE_HELD: why = "the print job is held"; break;
    default: return std::nullopt;
  }
  if (!job.message.empty()) why += ": " + job.message;
  return why;
}

}  // namespace

CupsPrinter::CupsPrinter(std::chrono::milliseconds job_wait, std::string library)
    : job_wait_(job_wait), library_(std::move(library)) {}

CupsPrinter::~CupsPrinter() = default;

const Cups* CupsPrinter::cups() {
  if (!cups_) {
    auto loaded = std::make_unique<Cups>(library_);
    if (!loaded->bind_all()) return nullptr;
    cups_ = std::move(loaded);
  }
  return cups_.get();
}

bool CupsPrinter::ready() {
  const Cups* c = cups();
  if (!c) return false;
  const Http http = connect(*c);
  if (!http) return false;
  const Dest dest = named_dest(*c, http.get(), nullptr);
  if (!dest) return false;
  const std::string state = option(*c, *dest, "printer-state");
  return (state == "3" || state == "4") && option(*c, *dest, "printer-is-accepting-jobs") == "true";
}

PrintOutcome CupsPrinter::print(std::string_view bytes) {
  const Cups* cp = cups();
  if (!cp) return failed("the print library is not installed");
  const Cups& c = *cp;
  const Http http = connect(c);
  if (!http) return failed("no print scheduler");
  const Dest dest = named_dest(c, http.get(), nullptr);
  if (!dest) return failed("no default printer");
  const Info info(c.cupsCopyDestInfo(http.get(), dest.get()), {&c});
  int job_id = 0;
  if (c.cupsCreateDestJob(http.get(), dest.get(), info.get(), &job_id, kJobTitle, 0, nullptr) >
          IPP_STATUS_OK_CONFLICTING ||
      job_id <= 0)
    return last_error(c);

  // Control codes (CR, LF, form feed) pass through; the print filters
  // expect UTF-8.
  const std::string text = cp437_to_utf8(bytes, /*controls_as_glyphs=*/false);
  const bool sent =
      c.cupsStartDestDocument(http.get(), dest.get(), info.get(), job_id, kJobTitle, CUPS_FORMAT_TEXT, 0, nullptr,
                              1) == HTTP_STATUS_CONTINUE &&
      c.cupsWriteRequestData(http.get(), text.data(), text.size()) == HTTP_STATUS_CONTINUE &&
      c.cupsFinishDestDocument(http.get(), dest.get(), info.get()) <= IPP_STATUS_OK_CONFLICTING;
  if (!sent) {
    PrintOutcome why = last_error(c);
    c.cupsCancelDestJob(http.get(), dest.get(), job_id);
    return why;
  }

  // A job reported as not printed is taken off the queue, so that it does
  // not come out later unasked.
  const auto give_up_job = [&](std::string_view why) {
    c.cupsCancelDestJob(http.get(), dest.get(), job_id);
    return failed(why);
  };
  const auto deadline = std::chrono::steady_clock::now() + job_wait_;
  JobState job;
  for (;;) {
    if (!job_state(c, http.get(), job_id, job)) return last_error(c);
    if (job.state == IPP_JSTATE_COMPLETED) return {true, {}};
    if (const auto why = not_printed(job)) return give_up_job(*why);
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  // Still queued: the queue has it, unless the queue itself has stopped.
  const Dest now = named_dest(c, http.get(), dest->name);
  if (now && option(c, *now, "printer-state") == "5") {
    const std::string msg = option(c, *now, "printer-state-message");
    return give_up_job(msg.empty() ? "the printer has stopped" : "the printer has stopped: " + msg);
  }
  return {true, {}};
}

}  // namespace zem
