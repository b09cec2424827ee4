#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QFont;
class QScreen;
class QWidget;

/// Shows a widget's hint (its tool tip) wrapped at a readable width and next
/// to the widget, never over it. A hint whose lines hold a tab is a table of
/// two columns ("expression<TAB>output" rows, the first row a heading).
class QtHint : public QObject
{
    Q_OBJECT

public:
    /// Gives the widget the hint as its tool tip, and as its accessible
    /// description unless it has one, and shows it through a QtHint from then
    /// on; where the hint cannot be shown clear of the widget (a long table on
    /// a small screen), the tip shows the fallback instead when there is one.
    static void attach(QWidget* widget, const QString& hint, const QString& fallback = QString());

    /// Returns the widest a hint may be on the screen: 600 pixels, or half the screen when that is less.
    static int maximumWidth(const QScreen* screen);

    /// Returns the text a tool tip shows for the hint in the font, no wider than the width in pixels.
    static QString shownText(const QString& hint, const QFont& font, int width);

    /// Returns where a tip of the size goes beside a widget's rectangle on a
    /// screen's area: below it, else above, else to its right or left; over it
    /// only when none of these fits.
    static QRect placement(const QRect& widget, const QSize& tip, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtHint(QWidget* widget, const QString& fallback);

    // Shows the text as the widget's tip clear of the widget where it can;
    // returns whether it is clear.
    static bool showBeside(QWidget* widget, const QPoint& pointer, const QString& text);

    QString m_fallback;
};
