/*
 * Closed modeless windows wait in one static list until a later collect call deletes them, never
 * while their handlers run.
 */
#include "modeless_window.h"

namespace {
std::vector<std::unique_ptr<Dialog>>& retired()
{
    static std::vector<std::unique_ptr<Dialog>> windows;
    return windows;
}
}

void collect_closed_windows()
{
    // Moving the list out first means a destructor that retires another window adds to the emptied
    // static list, not the one being deleted.
    auto windows = std::move(retired());
    retired().clear();
    windows.clear();
}

void retire_window(std::unique_ptr<Dialog> window)
{
    retired().push_back(std::move(window));
}

void forget_all_windows()
{
    for (auto& w : retired())
        w->detach();
    retired().clear();
}
