// The printer on the system print queue; see cups_printer.h. Every call gets
// its own connection to the scheduler with short time limits, so that a
// missing or stuck scheduler never holds the screen for long.
#include "platform/cups_printer.h"

#include <cups/cups.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/cp437.h"

namespace zem {

namespace {

// The scheduler is normally local: a connection comes at once or not at
// all. A remote one that does not answer must not hold the screen long.
constexpr int kConnectMilliseconds = 300;
// Longest wait for one reply from a connected scheduler.
constexpr double kReplySeconds = 5.0;
constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr const char* kJobTitle = "zem";

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct IppFree {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using Info = std::unique_ptr<cups_dinfo_t, InfoFree>;
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// Called when a reply is late: give up instead of waiting on.
int give_up(http_t*, void*) { return 0; }

Http connect() {
  Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectMilliseconds, nullptr));
  if (http) httpSetTimeout(http.get(), kReplySeconds, &give_up, nullptr);
  return http;
}

Dest default_dest(http_t* http) { return Dest(cupsGetNamedDest(http, nullptr, nullptr)); }

std::string option(const cups_dest_t& dest, const char* name) {
  const char* v = cupsGetOption(name, dest.num_options, dest.options);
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

PrintOutcome last_error() {
  const char* why = cupsLastErrorString();
  return failed(why && *why ? why : "the print queue did not answer");
}

struct JobState {
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string message;  // the queue's word on the job, often empty
};

bool job_state(http_t* http, int job_id, JobState& out) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                   job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const wanted[] = {"job-state", "job-printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  const Ipp reply(cupsDoRequest(http, request, "/"));
  if (!reply || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return false;
  ipp_attribute_t* state = ippFindAttribute(reply.get(), "job-state", IPP_TAG_ENUM);
  if (!state) return false;
  out.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
  out.message.clear();
  if (ipp_attribute_t* msg = ippFindAttribute(reply.get(), "job-printer-state-message", IPP_TAG_TEXT)) {
    if (const char* s = ippGetString(msg, 0, nullptr)) out.message = s;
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

bool CupsPrinter::ready() {
  const Http http = connect();
  if (!http) return false;
  const Dest dest = default_dest(http.get());
  if (!dest) return false;
  const std::string state = option(*dest, "printer-state");
  return (state == "3" || state == "4") && option(*dest, "printer-is-accepting-jobs") == "true";
}

PrintOutcome CupsPrinter::print(std::string_view bytes) {
  const Http http = connect();
  if (!http) return failed("no print scheduler");
  const Dest dest = default_dest(http.get());
  if (!dest) return failed("no default printer");
  const Info info(cupsCopyDestInfo(http.get(), dest.get()));
  int job_id = 0;
  if (cupsCreateDestJob(http.get(), dest.get(), info.get(), &job_id, kJobTitle, 0, nullptr) >
          IPP_STATUS_OK_CONFLICTING ||
      job_id <= 0)
    return last_error();

  // Control codes (CR, LF, form feed) pass through; the print filters
  // expect UTF-8.
  const std::string text = cp437_to_utf8(bytes, /*controls_as_glyphs=*/false);
  const bool sent =
      cupsStartDestDocument(http.get(), dest.get(), info.get(), job_id, kJobTitle, CUPS_FORMAT_TEXT, 0, nullptr,
                            1) == HTTP_STATUS_CONTINUE &&
      cupsWriteRequestData(http.get(), text.data(), text.size()) == HTTP_STATUS_CONTINUE &&
      cupsFinishDestDocument(http.get(), dest.get(), info.get()) <= IPP_STATUS_OK_CONFLICTING;
  if (!sent) {
    PrintOutcome why = last_error();
    cupsCancelDestJob(http.get(), dest.get(), job_id);
    return why;
  }

  // A job reported as not printed is taken off the queue, so that it does
  // not come out later unasked.
  const auto give_up_job = [&](std::string_view why) {
    cupsCancelDestJob(http.get(), dest.get(), job_id);
    return failed(why);
  };
  const auto deadline = std::chrono::steady_clock::now() + job_wait_;
  JobState job;
  for (;;) {
    if (!job_state(http.get(), job_id, job)) return last_error();
    if (job.state == IPP_JSTATE_COMPLETED) return {true, {}};
    if (const auto why = not_printed(job)) return give_up_job(*why);
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  // Still queued: the queue has it, unless the queue itself has stopped.
  const Dest now(cupsGetNamedDest(http.get(), dest->name, nullptr));
  if (now && option(*now, "printer-state") == "5") {
    const std::string msg = option(*now, "printer-state-message");
    return give_up_job(msg.empty() ? "the printer has stopped" : "the printer has stopped: " + msg);
  }
  return {true, {}};
}

}  // namespace zem
