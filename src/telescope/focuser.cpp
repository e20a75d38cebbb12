#include "focuser.h"

#include "files/settings_values.h"
#include "telescope_protocol.h"

namespace {
// The LX200 focuser commands: speed, then direction, then quit.
class Lx200Focuser : public Focuser {
public:
    // The port opens as for any telescope command; the LX200 mount carries the focuser, the
    // control box and an INDI mount have none.
    bool connect() override
    {
        if (telescope == 'i')
            return false;
        if (!comfound)
            comm_check();
        return comfound != 0 && telescope != 'b';
    }
    bool start(FocusDirection direction, FocusSpeed speed) override
    {
        if (!comfound)
            return false;
        focus_speed = speed == FocusSpeed::Fast ? "#:FF#" : "#:FS#";
        focus_direction = direction == FocusDirection::In ? "#:F+#" : "#:F-#";
        tele_focussing = 1;
        start_focus();
        return true;
    }
    void stop() override { stop_focus(); }
};

Lx200Focuser lx200_focuser;
Focuser* in_use = nullptr;
}  // namespace

Focuser& active_focuser()
{
    return in_use ? *in_use : lx200_focuser;
}

bool other_focuser_in_use()
{
    return in_use != nullptr;
}

void use_focuser(Focuser* focuser)
{
    in_use = focuser;
}
