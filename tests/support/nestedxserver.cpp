#include "support/nestedxserver.h"

#include <QElapsedTimer>

namespace testsupport {

namespace {
constexpr int kStartTimeoutMs = 10000;
} // namespace

NestedXServer::NestedXServer(const QStringList& options)
{
    // -displayfd lets the server pick a free display number and report it;
    // -noreset keeps it from resetting, and refusing connections for a
    // moment, whenever its last client leaves.
    m_process.start(QStringLiteral("Xephyr"),
                    QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-dpi"),
                                QStringLiteral("96")}
                        + options);
    if (!m_process.waitForStarted(kStartTimeoutMs))
        return;
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.contains('\n') && timer.elapsed() < kStartTimeoutMs && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        number += m_process.readAllStandardOutput();
    }
    number = number.trimmed();
    if (!number.isEmpty())
        m_display = QLatin1Char(':') + QString::fromLatin1(number);
}

NestedXServer::~NestedXServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
}

void NestedXServer::kill()
{
    m_process.kill();
    m_process.waitForFinished(3000);
    m_display.clear();
}

QString NestedXServer::output()
{
    m_output += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_output);
}

} // namespace testsupport
