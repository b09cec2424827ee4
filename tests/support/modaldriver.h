#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

/// Watches for modal dialogs while it lives: each time one becomes the active
/// modal widget, it records the dialog and hands it to the action, which must
/// close it (accept or reject). Lets a test drive a dialog that a widget runs
/// with exec() inside an event handler.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget*)> action)
        : m_action(std::move(action))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    /// Returns how many dialogs were seen so far.
    int count() const { return m_count; }

    /// Returns the dialog seen last, or null when none was or it has gone.
    QWidget* last() const { return m_last; }

private:
    void poll()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        // The action may itself open a nested dialog; the outer one is busy meanwhile.
        if (!dialog || m_busy.contains(dialog))
            return;
        ++m_count;
        m_last = dialog;
        m_busy.append(dialog);
        const QPointer<QWidget> guard(dialog);
        m_action(dialog);
        // A dialog that the action left open is closed, so that no test can hang on it.
        if (guard && guard->isVisible())
            guard->close();
        m_busy.removeAll(dialog);
    }

    std::function<void(QWidget*)> m_action;
    QTimer m_timer;
    int m_count = 0;
    QPointer<QWidget> m_last;
    QList<QWidget*> m_busy;
};

} // namespace testsupport
