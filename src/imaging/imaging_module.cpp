#include "imaging_module.h"

#include "commands/commands.h"
#include "calibration.h"
#include "sequencer.h"

void register_imaging_module()
{
    register_command(12, ZR_Control);
    register_command(104, CmDarkFile);
    register_command(122, CmFlatField);
}
