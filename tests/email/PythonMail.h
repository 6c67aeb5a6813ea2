#pragma once
// Mail written and read by Python's email package, which shares no code with ours: a message
// built by a script, and what Python reads from a message's bytes.

#include <QByteArray>
#include <QProcess>
#include <QString>

// Runs the Python code with `email` and its submodules imported and the bytes on its standard
// input; what it writes to sys.stdout.buffer, or "python failed: ..." on its failure.
inline QByteArray RunPythonMail(const QString &code, const QByteArray &input = QByteArray())
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, email, email.policy\n"
                                                       "from email.message import EmailMessage\n")
                                            + code});
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return "python failed: " + python.readAllStandardError();
    return python.readAllStandardOutput();
}

// The message the code builds as `m`, in the form SMTP carries it (CRLF).
inline QByteArray PythonMessage(const QString &code)
{
    return RunPythonMail(code + QStringLiteral("\nsys.stdout.buffer.write(m.as_bytes(policy=email.policy.SMTP))\n"));
}

// A message's subject, a line feed and its text (plain preferred), as Python reads them.
inline QString PythonReading(const QByteArray &message)
{
    return QString::fromUtf8(RunPythonMail(QStringLiteral(
        "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
        "body = m.get_body(preferencelist=('plain', 'html'))\n"
        "text = (m['subject'] or '') + '\\n' + (body.get_content() if body is not None else '')\n"
        "sys.stdout.buffer.write(text.encode('utf-8'))\n"), message));
}
