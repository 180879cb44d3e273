// The fault guard on the platform itself: faults in our code and in a loaded library's code, faults
// that the code inside handles itself, unwinding before the guard goes on, stack overflow, nested
// guards, window procedures, and many in a row.
#include <gtest/gtest.h>
#include <intrin.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "win32/fault_guard.h"

namespace {

using uninstaller::win32::CallCatchingFaults;

class FaultingLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = ::LoadLibraryA("faulting_library.dll");
    ASSERT_NE(library_, nullptr);
    writeThroughNull_ = Get<void (*)()>("WriteThroughNull");
    divideByZero_ = Get<int (*)(int)>("DivideByZero");
    raiseUnhandled_ = Get<void (*)()>("RaiseUnhandled");
    raiseNoncontinuable_ = Get<void (*)()>("RaiseNoncontinuable");
    probeUnreadablePage_ = Get<int (*)()>("ProbeUnreadablePage");
    throwAndCatch_ = Get<int (*)()>("ThrowAndCatch");
    faultHoldingLock_ = Get<void (*)()>("FaultHoldingLock");
    lockIsFree_ = Get<int (*)()>("LockIsFree");
    faultCopyingDownwards_ = Get<void (*)()>("FaultCopyingDownwards");
    recurseWithoutEnd_ = Get<int (*)(int)>("RecurseWithoutEnd");
  }
  void TearDown() override { ::FreeLibrary(library_); }

  template <typename Fn>
  Fn Get(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(library_, name)));
  }

  HMODULE library_ = nullptr;
  void (*writeThroughNull_)() = nullptr;
  int (*divideByZero_)(int) = nullptr;
  void (*raiseUnhandled_)() = nullptr;
  void (*raiseNoncontinuable_)() = nullptr;
  int (*probeUnreadablePage_)() = nullptr;
  int (*throwAndCatch_)() = nullptr;
  void (*faultHoldingLock_)() = nullptr;
  int (*lockIsFree_)() = nullptr;
  void (*faultCopyingDownwards_)() = nullptr;
  int (*recurseWithoutEnd_)(int) = nullptr;
};

// The head of the thread's handler list: what the frames between a fault and the guard registered
// there must be gone once the guard has caught it.
EXCEPTION_REGISTRATION_RECORD* HandlerList() {
  return reinterpret_cast<NT_TIB*>(::NtCurrentTeb())->ExceptionList;
}

TEST_F(FaultingLibrary, EachWayOfFailingIsCaught) {
  int zero = 0;
  struct Row {
    const char* what;
    std::function<void()> body;
    bool expected;
  } rows[] = {
      {"returns normally", [] {}, true},
      {"throws a C++ exception", [] { throw std::runtime_error("x"); }, false},
      {"writes through null in our code", [] { *static_cast<volatile int*>(nullptr) = 2; }, false},
      {"writes through null in the library", [&] { writeThroughNull_(); }, false},
      {"divides by zero in the library", [&] { divideByZero_(zero); }, false},
      {"raises an exception nobody handles", [&] { raiseUnhandled_(); }, false},
      {"raises a non-continuable exception", [&] { raiseNoncontinuable_(); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXCEPTION_REGISTRATION_RECORD* const handlers = HandlerList();
    EXPECT_EQ(CallCatchingFaults(row.body), row.expected);
    EXPECT_EQ(HandlerList(), handlers);
  }
}

// The frames between the fault and the guard are unwound before the guard goes on: the library's
// unwind handler gives back the lock that it holds, so the next call into it does not wait for
// ever, and its record leaves the thread's handler list.
TEST_F(FaultingLibrary, FaultingLibraryIsUnwound) {
  EXCEPTION_REGISTRATION_RECORD* const handlers = HandlerList();
  EXPECT_FALSE(CallCatchingFaults([&] { faultHoldingLock_(); }));
  EXPECT_EQ(HandlerList(), handlers);
  ASSERT_EQ(lockIsFree_(), 1) << "the next call would wait for ever";
  EXPECT_FALSE(CallCatchingFaults([&] { faultHoldingLock_(); }));
  EXPECT_EQ(lockIsFree_(), 1);
}

// A fault inside a copy that runs downwards leaves the direction flag set; after the guard, copies
// run forwards again, the runtime's and the processor's string instructions alike.
TEST_F(FaultingLibrary, CopiesRunForwardsAfterAFaultInADownwardCopy) {
  using Copy = void (*)(unsigned char*, const unsigned char*, std::size_t);
  struct Row {
    const char* what;
    Copy copy;
  } rows[] = {
      {"memcpy",
       [](unsigned char* to, const unsigned char* from, std::size_t size) {
         // Called through a pointer, so that the compiler does not put its own copy in its place.
         void* (*volatile runtimeCopy)(void*, const void*, std::size_t) = std::memcpy;
         runtimeCopy(to, from, size);
       }},
      {"rep movsb", [](unsigned char* to, const unsigned char* from, std::size_t size) {
         __movsb(to, from, size);
       }},
  };
  for (const Row& row : rows) {
    for (const std::size_t size : {std::size_t{16}, std::size_t{4096}, std::size_t{1} << 20}) {
      SCOPED_TRACE(row.what);
      SCOPED_TRACE(size);
      EXPECT_FALSE(CallCatchingFaults([&] { faultCopyingDownwards_(); }));
      // A copy that runs backwards stays within the margins in front of both buffers.
      std::vector<unsigned char> source(2 * size), target(2 * size);
      for (std::size_t i = 0; i < size; ++i) {
        source[size + i] = static_cast<unsigned char>(i % 251 + 1);
      }
      row.copy(target.data() + size, source.data() + size, size);
      EXPECT_TRUE(std::equal(target.begin() + size, target.end(), source.begin() + size));
      EXPECT_TRUE(std::all_of(target.begin(), target.begin() + size,
                              [](unsigned char byte) { return byte == 0; }))
          << "written in front of the target";
    }
  }
}

// A stack overflow is caught too, and again later: the guard lands far above it and gives the
// stack back its guard page.
TEST_F(FaultingLibrary, StackOverflowIsCaughtEachTime) {
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(CallCatchingFaults([&] { recurseWithoutEnd_(0); }));
    EXPECT_FALSE(CallCatchingFaults([&] { writeThroughNull_(); }));
  }
  int inner = 0;
  EXPECT_TRUE(CallCatchingFaults([&] {
    inner = CallCatchingFaults([&] { recurseWithoutEnd_(0); }) ? 1 : 2;
  }));
  EXPECT_EQ(inner, 2);
}

// A fault that the code inside handles is none of the guard's business: that code goes on.
TEST_F(FaultingLibrary, FaultsHandledInsideAreLeftToTheirHandlers) {
  void* page = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
  ASSERT_NE(page, nullptr);
  struct Row {
    const char* what;
    std::function<int()> body;  // 1 when the handled failure was seen and the code went on
  } rows[] = {
      {"the system probes an unreadable page for us",
       [&] { return ::IsBadReadPtr(page, 1) ? 1 : 0; }},
      {"the library probes an unreadable page", [&] { return probeUnreadablePage_(); }},
      {"the library throws and catches a C++ exception", [&] { return throwAndCatch_(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int result = 0;
    int after = 0;
    EXPECT_TRUE(CallCatchingFaults([&] {
      result = row.body();
      ++after;
    }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(after, 1);
  }
  // Inside a nested guard, and with faults that nobody handles before and after.
  int probes = 0;
  EXPECT_FALSE(CallCatchingFaults([&] {
    EXPECT_FALSE(CallCatchingFaults([&] { writeThroughNull_(); }));
    EXPECT_TRUE(CallCatchingFaults([&] { probes += probeUnreadablePage_(); }));
    probes += probeUnreadablePage_();
    writeThroughNull_();
    ++probes;
  }));
  EXPECT_EQ(probes, 2);
  ::VirtualFree(page, 0, MEM_RELEASE);
}

TEST_F(FaultingLibrary, InnerGuardCatchesAndOuterGoesOn) {
  int after = 0;
  bool inner = true;
  const bool outer = CallCatchingFaults([&] {
    inner = CallCatchingFaults([&] { writeThroughNull_(); });
    ++after;
  });
  EXPECT_TRUE(outer);
  EXPECT_FALSE(inner);
  EXPECT_EQ(after, 1);
  // The frames are all gone: an unguarded call after them still runs normally.
  EXPECT_TRUE(CallCatchingFaults([] {}));
}

TEST_F(FaultingLibrary, OuterGuardCatchesWhatPassesTheInnerOne) {
  int reached = 0;
  const bool outer = CallCatchingFaults([&] {
    CallCatchingFaults([&] { ++reached; });
    writeThroughNull_();
    ++reached;
  });
  EXPECT_FALSE(outer);
  EXPECT_EQ(reached, 1);
}

TEST_F(FaultingLibrary, ThousandFaultsInARow) {
  int caught = 0;
  for (int i = 0; i < 1000; ++i) {
    if (!CallCatchingFaults([&] { writeThroughNull_(); })) ++caught;
  }
  EXPECT_EQ(caught, 1000);
}

// The uninstaller's entries run inside a window message that the system sends (the window's
// activation) and pump messages themselves: a fault must be caught on both sides of a window
// procedure.
struct FaultOnCreate {
  void (*fault)();
  bool guarded = false;  // out: the guard inside WM_CREATE reported the fault
};

LRESULT CALLBACK FaultingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (auto* test = static_cast<FaultOnCreate*>(create->lpCreateParams); test != nullptr) {
      test->guarded = !CallCatchingFaults([&] { test->fault(); });
    }
    return 0;
  }
  if (message == WM_APP) {
    auto fn = reinterpret_cast<void (*)()>(lParam);
    if (wParam == 1) return CallCatchingFaults([&] { fn(); }) ? 1 : 2;
    fn();  // unguarded here: the caller's guard must catch it
    return 3;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(FaultingLibrary, FaultsAcrossAWindowProcedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = FaultingProc;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "FaultGuardTestWindow";
  ::RegisterClassA(&windowClass);
  HWND window = ::CreateWindowExA(0, "FaultGuardTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  const auto fault = reinterpret_cast<LPARAM>(writeThroughNull_);

  FaultOnCreate onCreate{writeThroughNull_};
  HWND created = ::CreateWindowExA(0, "FaultGuardTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, windowClass.hInstance, &onCreate);
  EXPECT_NE(created, nullptr);
  EXPECT_TRUE(onCreate.guarded) << "guard inside a message that the system sends";
  ::DestroyWindow(created);

  EXPECT_EQ(::SendMessageA(window, WM_APP, 1, fault), 2) << "guard inside the window procedure";
  EXPECT_FALSE(CallCatchingFaults([&] { ::SendMessageA(window, WM_APP, 0, fault); }))
      << "fault inside the window procedure, guard outside";
  ::PostMessageA(window, WM_APP, 0, fault);
  EXPECT_FALSE(CallCatchingFaults([] {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
  })) << "fault while pumping messages";
  ::DestroyWindow(window);
}

}  // namespace
