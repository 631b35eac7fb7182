/*
 * Checks that one process can list, read and restore a top-level window belonging to another. The
 * test forks a child that owns a window, waits until EnumWindows shows it, works on it through its
 * handle, then kills the child and expects the handle to be dead. The temporary registry is set up
 * before the fork, so both processes have the same QV_REGISTRY.
 */
#include "platform/win32/topwindows.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/win32/TemporaryRegistry.h"

namespace {

// A child process that keeps one titled, minimised top-level window and retrieves messages until
// it is killed.
pid_t IniciaFilhoComJanela() {
  // The child does not return from this function: it loops until a signal ends it, so the test
  // body runs in the parent alone.
  const pid_t filho = fork();
  if (filho != 0) return filho;
  WNDCLASSA classe{};
  classe.lpfnWndProc = DefWindowProcA;
  classe.lpszClassName = "Filho";
  RegisterClassA(&classe);
  CreateWindowExA(0, "Filho", "Janela do filho", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE, 0, 0, 100, 100, nullptr,
                  nullptr, nullptr, nullptr);
  for (;;) {
    MSG mensagem;
    while (PeekMessageA(&mensagem, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&mensagem);
    usleep(5000);
  }
}

std::vector<HWND> JanelasDe(pid_t processo) {
  std::pair<pid_t, std::vector<HWND>> busca{processo, {}};
  EnumWindows(
      [](HWND janela, LPARAM lparam) -> BOOL {
        // The callback cannot capture, so the wanted process and the result list travel through
        // the LPARAM.
        auto* b = reinterpret_cast<std::pair<pid_t, std::vector<HWND>>*>(lparam);
        DWORD dono = 0;
        GetWindowThreadProcessId(janela, &dono);
        if (dono == static_cast<DWORD>(b->first)) b->second.push_back(janela);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&busca));
  return busca.second;
}

template <typename Condicao>
bool Espera(Condicao&& condicao) {
  // Up to 2000 pauses of 10 ms, about 20 seconds, then one last evaluation; the condition must
  // bear being called repeatedly.
  for (int i = 0; i < 2000 && !condicao(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return condicao();
}

TEST(TopWindowsTest, AnotherProcessesWindowIsListedReadRestoredAndForgottenWhenItDies) {
  TemporaryRegistry registro;
  const pid_t filho = IniciaFilhoComJanela();
  // Ends and reaps the child even when an ASSERT leaves the test early.
  struct Fim {
    pid_t filho;
    ~Fim() {
      // The test sets -1 once it has reaped the child itself; kill with -1 would signal every
      // process it is allowed to.
      if (filho < 0) return;
      kill(filho, SIGKILL);
      waitpid(filho, nullptr, 0);
    }
  } fim{filho};
  WNDCLASSA classe{};
  classe.lpfnWndProc = DefWindowProcA;
  classe.lpszClassName = "Propria";
  RegisterClassA(&classe);
  const HWND propria = CreateWindowExA(0, "Propria", "Minha", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(Espera([&] { return JanelasDe(filho).size() == 1; }));
  const HWND janela = JanelasDe(filho)[0];
  EXPECT_TRUE(IsOtherProcessWindow(janela));
  EXPECT_FALSE(IsOtherProcessWindow(propria));
  EXPECT_EQ(JanelasDe(getpid()), std::vector<HWND>{propria});

  char titulo[64];
  EXPECT_EQ(GetWindowTextA(janela, titulo, sizeof titulo), 15);
  EXPECT_STREQ(titulo, "Janela do filho");
  EXPECT_TRUE(IsWindowVisible(janela));
  EXPECT_TRUE(IsIconic(janela));
  EXPECT_EQ(GetParent(janela), nullptr);
  EXPECT_TRUE(ShowWindow(janela, SW_RESTORE));
  EXPECT_TRUE(Espera([&] { return !IsIconic(janela); })) << "the owner applies the restore at its next message";

  kill(filho, SIGKILL);
  waitpid(filho, nullptr, 0);
  fim.filho = -1;
  EXPECT_TRUE(JanelasDe(filho).empty());
  EXPECT_EQ(GetWindowTextA(janela, titulo, sizeof titulo), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(propria);
}

}  // namespace
