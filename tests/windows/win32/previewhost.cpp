// A small Win32 program that stands in for the screen-saver settings page:
// it makes a window without a frame, all client area, filled with pure green, prints its
// handle in decimal and its client size, and destroys the window when a line
// "destroy" comes on its standard input. A line "child" makes it print the
// rectangle of its first visible child window in client coordinates and its
// style ("child X Y W H child-style"), or "child none": the preview once it is
// embedded. It stays running after that, until
// "quit" or the end of its input, so that a preview that ends has noticed the
// window, not the process, going.
//
//   previewhost            the window, as above
//   previewhost monitors   prints the number of monitors Windows reports
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kDestroyMessage = WM_APP + 1;
constexpr UINT kQuitMessage = WM_APP + 2;
constexpr UINT kChildMessage = WM_APP + 3;

DWORD g_mainThread = 0;

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Reads the commands on a thread of its own and hands them to the window's.
DWORD WINAPI readCommands(void*)
{
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "destroy", 7) == 0)
            PostThreadMessageW(g_mainThread, kDestroyMessage, 0, 0);
        else if (std::strncmp(line, "child", 5) == 0)
            PostThreadMessageW(g_mainThread, kChildMessage, 0, 0);
        else if (std::strncmp(line, "quit", 4) == 0)
            break;
    }
    PostThreadMessageW(g_mainThread, kQuitMessage, 0, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "monitors") == 0) {
        std::printf("%d\n", GetSystemMetrics(SM_CMONITORS));
        return 0;
    }

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"VesperaPreviewHost";
    windowClass.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
    if (!RegisterClassW(&windowClass))
        return 1;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Vespera preview host",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 320, 240, nullptr,
                                  nullptr, instance, nullptr);
    if (!window)
        return 1;
    UpdateWindow(window);
    RECT client;
    GetClientRect(window, &client);
    std::printf("%lld %ld %ld\n", static_cast<long long>(reinterpret_cast<INT_PTR>(window)), client.right,
                client.bottom);
    std::fflush(stdout);

    g_mainThread = GetCurrentThreadId();
    MSG message;
    // The thread's queue exists before the reader may post to it.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    CloseHandle(CreateThread(nullptr, 0, readCommands, nullptr, 0, nullptr));
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == kDestroyMessage && window) {
            DestroyWindow(window);
            window = nullptr;
            std::printf("destroyed\n");
            std::fflush(stdout);
            continue;
        }
        if (message.hwnd == nullptr && message.message == kChildMessage) {
            const HWND child = window ? GetWindow(window, GW_CHILD) : nullptr;
            RECT rect;
            if (child && IsWindowVisible(child) && GetWindowRect(child, &rect)) {
                MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
                // Windows wants an embedded window to have the child style, not the pop-up one.
                const bool childStyle = (GetWindowLongPtrW(child, GWL_STYLE) & (WS_CHILD | WS_POPUP)) == WS_CHILD;
                std::printf("child %ld %ld %ld %ld %s\n", rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, childStyle ? "child-style" : "pop-up-style");
            } else {
                std::printf("child none\n");
            }
            std::fflush(stdout);
            continue;
        }
        if (message.hwnd == nullptr && message.message == kQuitMessage)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
