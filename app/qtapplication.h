#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QString>

class QtVisual;

/// The application object and the only store of the user's settings.
class QtApplication : public QApplication
{
    Q_OBJECT

public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;

    /// Returns the application instance, or null when none is a QtApplication.
    static QtApplication* instance();

    bool manualClose() const { return m_manualClose; }
    int imageMode() const { return m_imageMode; }
    int mode() const { return m_mode; }
    QColor colorBackground() const { return m_colorBackground; }
    QColor colorValue1() const { return m_colorValue1; }
    QColor colorValue2() const { return m_colorValue2; }
    QColor colorText() const { return m_colorText; }
    QFont fontText() const { return m_fontText; }
    QString dateFormat() const { return m_dateFormat; }
    QString filenameImage() const { return m_filenameImage; }
    QString timeFormat() const { return m_timeFormat; }

    /// Returns the active face; the application keeps ownership.
    QtVisual* visual() { return m_visual; }

    void setManualClose(bool value) { m_manualClose = value; }
    void setImageMode(int value) { m_imageMode = value; }
    /// Stores the face number and puts a new face of that kind in place.
    void setMode(int value);
    void setColorBackground(const QColor& value) { m_colorBackground = value; }
    void setColorValue1(const QColor& value) { m_colorValue1 = value; }
    void setColorValue2(const QColor& value) { m_colorValue2 = value; }
    void setColorText(const QColor& value) { m_colorText = value; }
    void setFontText(const QFont& value) { m_fontText = value; }
    void setDateFormat(const QString& value) { m_dateFormat = value; }
    void setFilenameImage(const QString& value) { m_filenameImage = value; }
    void setTimeFormat(const QString& value) { m_timeFormat = value; }

    /// Reads all eleven settings from the user's store.
    void loadSettings();
    /// Writes all eleven settings to the user's store.
    void saveSettings();

private:
    void createVisual();

    QString m_registryPath;
    bool m_manualClose;
    int m_imageMode;
    int m_mode;
    QColor m_colorBackground;
    QColor m_colorValue1;
    QColor m_colorValue2;
    QColor m_colorText;
    QFont m_fontText;
    QtVisual* m_visual = nullptr;
    QString m_dateFormat;
    QString m_filenameImage;
    QString m_timeFormat;
};
