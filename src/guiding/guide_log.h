// The guide log: every training and guiding run of a program run appended to one text file in
// the autosave folder, "Skyvane_GuideLog_YYYY-MM-DD_HHMMSS.txt" (local time of its first entry),
// in the guide-log format guiding analysis tools read (log version 2.5). Each line goes to the
// file as it is made. When a write fails the log says so once ("The guide log ... could not be
// written") and stops; guiding goes on.
#pragma once
#include <string>
#include <vector>

#include "guide_record.h"

// The header of a run's section: a calibration section for training, a guiding section.
void guide_log_begin_run(GuideRunKind kind, int exposure_ms);
void guide_log_frame(const GuideFrame& frame);
void guide_log_training_move(const TrainingMove& move);
void guide_log_training_done(const std::vector<TrainingMove>& moves, const TrainingSummary& summary,
                             const TrainingResults& part);
// An event within a section, on a line of its own ("INFO: " + TEXT).
void guide_log_info(const std::string& text);
void guide_log_end_run(GuideRunKind kind);
// The program ends: "Log closed at ..." when a log was written.
void close_guide_log();
// A fresh program: no log open yet (a log of an earlier start is dropped without its last line).
void reset_guide_log();

// The native path of the log written now (empty before the first entry).
std::string guide_log_path();
// The mount's name in the log.
std::string guide_mount_name();
