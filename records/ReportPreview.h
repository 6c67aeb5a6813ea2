#pragma once
// The print preview of a record report (print, or print to a PDF file, from there).

#include "records/RecordReport.h"

class QWidget;

void PreviewRecordReport(const RecordReport &report, QWidget *parent);
