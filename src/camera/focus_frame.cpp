#include "focus_frame.h"

#include "platform/desktop.h"
#include "platform/main_frame.h"
#include "platform/services.h"
#include "store/flags.h"

void CmFocusFrame()
{
    focus_frame = 1;
    centre_it = 0;
    services().desktop->set_cursor(CursorShape::Arrow);
    if (services().frame)
        services().frame->invalidate();   // shows the focus window until the click places it
}

void CmFocusFrameReset()
{
    focus_x = 312;
    focus_y = 65;
}
