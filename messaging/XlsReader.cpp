/*
 * Reads an .xls workbook by running a separate reader program and decoding what it prints. ReadXls
 * takes a copy of the settings, finds the program, gathers its output within a time and a size
 * limit, and hands the bytes to DecodeXlsOutput, which builds the sheets frame by frame. It blocks
 * the calling thread meanwhile. A failure returns no workbook and puts a text for the user into
 * reason, when the caller passed one.
 */
#include "messaging/XlsReader.h"

#include "messaging/SpreadsheetLimits.h"
#include "messaging/XlsFrame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>

#include <algorithm>

namespace Excel {

namespace {

QMutex settingsMutex;
XlsReaderSettings settings;

// Returns a copy, so one read keeps the same limits to its end even if another thread changes the
// settings.
XlsReaderSettings CurrentSettings()
{
    QMutexLocker lock(&settingsMutex);
    return settings;
}

void SetReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

// A configured program is taken as given; otherwise the first executable candidate wins, beside
// the application before ../lib/pelmark. Empty when there is neither.
QString ReaderProgram(const XlsReaderSettings &current)
{
    if (!current.program.isEmpty())
        return current.program;
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {folder + QLatin1Char('/') + QLatin1String(XlsReaderName),
                                     QDir::cleanPath(folder + QStringLiteral("/../lib/pelmark/")) + QLatin1Char('/')
                                         + QLatin1String(XlsReaderName)})
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    return QString();
}

QString FailureReason(const XlsFrame::Frame &frame)
{
    // A payload that is not exactly one byte counts as 0, which is no Failure value, and so ends
    // in the default text.
    switch (frame.payload.size() == 1 ? static_cast<unsigned char>(frame.payload[0]) : 0) {
    case XlsFrame::NotWorkbook:
        return QStringLiteral("不是有效的Excel文件");
    case XlsFrame::TooManySheets:
        return TooManySheetsReason();
    case XlsFrame::BeyondLimits:
        return BeyondLimitsReason(SpreadsheetLimits::XlsRows, SpreadsheetLimits::XlsColumns);
    case XlsFrame::TooManyCells:
        return TooManyCellsReason();
    default:
        return QStringLiteral("读取程序的输出已损坏");
    }
}

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

void SetXlsReaderSettings(const XlsReaderSettings &newSettings)
{
    QMutexLocker lock(&settingsMutex);
    settings = newSettings;
}

// Succeeds only on reaching an end frame, so output that stops between two whole frames is refused
// as well. Bytes after the end frame are not looked at.
std::optional<Workbook> DecodeXlsOutput(const QByteArray &output, QString *reason)
{
    const QString damaged = QStringLiteral("读取程序中途结束，文件可能已损坏");
    std::string_view input(output.constData(), size_t(output.size()));
    Workbook book;
    std::optional<SheetBuilder> sheet;
    qint64 cellBudget = SpreadsheetLimits::MaxCells;
    XlsFrame::Frame frame;
    for (;;) {
        const XlsFrame::Take taken = XlsFrame::TakeFrame(input, frame);
        if (taken != XlsFrame::Take::Frame) {
            SetReason(reason, damaged); // cut short, or no end frame
            return std::nullopt;
        }
        switch (frame.tag) {
        case XlsFrame::SheetTag:
            // No frame marks the end of a sheet: the next sheet frame or the end frame closes it.
            // Closing it first also lets the limit below count it.
            if (sheet)
                book.sheets << sheet->Finish();
            if (book.sheets.size() >= SpreadsheetLimits::MaxSheets) {
                SetReason(reason, TooManySheetsReason());
                return std::nullopt;
            }
            sheet.emplace(Utf8(frame.payload), SpreadsheetLimits::XlsRows, SpreadsheetLimits::XlsColumns, cellBudget);
            break;
        case XlsFrame::NumberTag:
        case XlsFrame::TextTag: {
            XlsFrame::Cell cell;
            // A cell before the first sheet frame has nowhere to go and counts as damage.
            if (!sheet || !XlsFrame::ParseCell(frame, cell)) {
                SetReason(reason, damaged);
                return std::nullopt;
            }
            const QString value = frame.tag == XlsFrame::NumberTag ? NumberText(XlsFrame::NumberOf(cell)) : Utf8(cell.value);
            // Add gets reason itself, so nothing is set here when it refuses the cell.
            if (!sheet->Add(cell.row, cell.column, value, reason))
                return std::nullopt;
            break;
        }
        case XlsFrame::FailureTag:
            SetReason(reason, FailureReason(frame));
            return std::nullopt;
        case XlsFrame::EndTag:
            if (sheet)
                book.sheets << sheet->Finish();
            return book;
        default:
            SetReason(reason, damaged);
            return std::nullopt;
        }
    }
}

std::optional<Workbook> ReadXls(const QString &path, QString *reason)
{
    const XlsReaderSettings current = CurrentSettings();
    const QString program = ReaderProgram(current);
    if (program.isEmpty()) {
        SetReason(reason, QStringLiteral("找不到表格读取程序%1，请重新安装本软件").arg(QLatin1String(XlsReaderName)));
        return std::nullopt;
    }
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({path});
    // With no input to wait for, the reader cannot hang on a read from the program's own stdin.
    reader.setStandardInputFile(QProcess::nullDevice());
    // What FreeXL or the C library says as it dies is no message for the user.
    reader.setStandardErrorFile(QProcess::nullDevice());
    // Set before the start, so the time the reader needs to launch counts towards the limit.
    const QDeadlineTimer deadline(current.timeLimitMs);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(current.timeLimitMs)) {
        SetReason(reason, QStringLiteral("无法启动表格读取程序%1").arg(program));
        return std::nullopt;
    }
    QByteArray output;
    QString stopped;
    while (reader.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            stopped = QStringLiteral("读取超过%1秒，文件可能已损坏").arg(current.timeLimitMs / 1000.0);
            break;
        }
        // Waits in slices of at most 200 ms so that the state, the deadline and the size are
        // checked again: 5000 ms left gives 200, 30 gives 30, and 0 is raised to 1.
        reader.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
        output += reader.readAllStandardOutput();
        if (output.size() > current.outputLimit) {
            stopped = QStringLiteral("文件内容超过读取上限");
            break;
        }
    }
    if (!stopped.isEmpty()) {
        // The process must have ended before reader is destroyed, hence the wait after the kill.
        reader.kill();
        reader.waitForFinished(5000);
        SetReason(reason, stopped);
        return std::nullopt;
    }
    // Picks up what arrived between the last read in the loop and the end of the process.
    output += reader.readAllStandardOutput();
    std::optional<Workbook> book = DecodeXlsOutput(output, reason);
    // What the reader wrote before it failed says more than how it ended.
    if (!book && !output.isEmpty())
        return std::nullopt;
    // Even a fully decoded workbook is refused when the reader crashed or returned a nonzero code.
    // With no output at all, this text replaces the one DecodeXlsOutput has set.
    if (!book || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        SetReason(reason, QStringLiteral("读取程序异常结束，文件可能已损坏"));
        return std::nullopt;
    }
    return book;
}

} // namespace Excel
