// Read-only mappings and the fault handler that keeps a file cut short from
// ending the program; see mapped_file.h. The handler cannot take arguments,
// so the mappings it must know live in one file-local table; it makes no
// call but mmap, signal and raise, plain system calls on Linux.
#include "platform/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace zem {

namespace {

// More than enough for a few databases open at once; a file beyond that
// is read into memory instead of mapped (see dos_files.cpp).
constexpr std::size_t kSlots = 64;

struct Range {
  std::atomic<std::uintptr_t> begin{0};  // 0: a free slot
  std::atomic<std::uintptr_t> end{0};
};

struct FaultState {
  std::array<Range, kSlots> ranges;
  std::mutex mutex;  // taken to add and remove mappings, never by the handler
  int in_use = 0;
  std::uintptr_t page = 4096;
  struct sigaction before {};
};

FaultState g_faults;  // the handler's only way to its data

// Puts a page of zeros where a mapped file has lost its bytes (the part of
// the file's last page past its end reads as zeros already). False when
// the address belongs to none of the mappings.
bool zero_page(std::uintptr_t addr) {
  for (const Range& r : g_faults.ranges) {
    const std::uintptr_t b = r.begin.load(std::memory_order_acquire);
    if (b == 0 || addr < b || addr >= r.end.load(std::memory_order_acquire)) continue;
    void* page = reinterpret_cast<void*>(addr & ~(g_faults.page - 1));
    return ::mmap(page, g_faults.page, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED;
  }
  return false;
}

void on_bus(int sig, siginfo_t* info, void* context) {
  // A read past the end of a file's pages is reported as BUS_ADRERR; only
  // then does si_addr say where.
  if (info->si_code == BUS_ADRERR && zero_page(reinterpret_cast<std::uintptr_t>(info->si_addr)))
    return;  // the read is tried again
  const struct sigaction& b = g_faults.before;
  if ((b.sa_flags & SA_SIGINFO) && b.sa_sigaction != nullptr) {
    b.sa_sigaction(sig, info, context);
  } else if (!(b.sa_flags & SA_SIGINFO) && b.sa_handler != SIG_DFL && b.sa_handler != SIG_IGN) {
    b.sa_handler(sig);
  } else {
    // Ends the program as it would have without this handler (delivered
    // when the handler returns).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
}

// Registers a mapping with the handler, installing it with the first one.
int add_range(const std::uint8_t* data, std::uint64_t size) {
  const std::lock_guard lock(g_faults.mutex);
  for (std::size_t i = 0; i < kSlots; ++i) {
    Range& r = g_faults.ranges[i];
    if (r.begin.load(std::memory_order_relaxed) != 0) continue;
    if (g_faults.in_use++ == 0) {
      g_faults.page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
      struct sigaction sa {};
      sa.sa_sigaction = on_bus;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_SIGINFO;
      ::sigaction(SIGBUS, &sa, &g_faults.before);
    }
    const auto b = reinterpret_cast<std::uintptr_t>(data);
    r.end.store(b + size, std::memory_order_relaxed);
    r.begin.store(b, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void remove_range(int slot) {
  const std::lock_guard lock(g_faults.mutex);
  g_faults.ranges[static_cast<std::size_t>(slot)].begin.store(0, std::memory_order_release);
  if (--g_faults.in_use == 0) ::sigaction(SIGBUS, &g_faults.before, nullptr);
}

// Maps `size` bytes of fd read-only, a page off the 2 MB boundaries its
// offsets have (see mapped_file.h): in a reserved stretch one page longer,
// placed at its start unless that lies on such a boundary, the page left
// over given back. MAP_FAILED when it cannot be done.
void* place(int fd, std::size_t size) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (size > SIZE_MAX - 2 * page) return MAP_FAILED;
  const std::size_t length = (size + page - 1) / page * page;
  void* hole = ::mmap(nullptr, length + page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (hole == MAP_FAILED) return MAP_FAILED;
  auto at = reinterpret_cast<std::uintptr_t>(hole);
  const bool shifted = at % MappedFile::kPiece == 0;
  if (shifted) at += page;
  void* p = ::mmap(reinterpret_cast<void*>(at), size, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0);
  if (p == MAP_FAILED) {
    ::munmap(hole, length + page);
    return MAP_FAILED;
  }
  ::munmap(shifted ? hole : reinterpret_cast<void*>(at + length), page);
  return p;
}

}  // namespace

std::optional<MappedFile> MappedFile::map(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
  MappedFile m;
  if (st.st_size == 0) return m;  // nothing to map
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > SIZE_MAX) return std::nullopt;
  void* p = place(fd, static_cast<std::size_t>(size));
  if (p == MAP_FAILED) return std::nullopt;
  m.data_ = static_cast<const std::uint8_t*>(p);
  m.size_ = size;
  m.slot_ = add_range(m.data_, size);
  if (m.slot_ < 0) return std::nullopt;  // unguarded: the caller reads the file instead
  return m;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::drop_pages(std::uint64_t from, std::uint64_t to) const {
  to = std::min(to, size_);
  if (data_ == nullptr || from >= to) return;
  // The mapping starts on a page and ends within one: madvise takes the
  // length of a part page to its end.
  const std::uint64_t begin = from / kPiece * kPiece;
  const std::uint64_t end = std::min((to - 1) / kPiece * kPiece + kPiece, size_);
  ::madvise(const_cast<std::uint8_t*>(data_) + begin, static_cast<std::size_t>(end - begin), MADV_DONTNEED);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      slot_(std::exchange(other.slot_, -1)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void MappedFile::release() {
  if (slot_ >= 0) remove_range(slot_);
  if (data_) ::munmap(const_cast<std::uint8_t*>(data_), static_cast<std::size_t>(size_));
  data_ = nullptr;
  size_ = 0;
  slot_ = -1;
}

}  // namespace zem
