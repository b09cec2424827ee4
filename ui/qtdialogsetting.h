#pragma once

#include "ui/qtdialog.h"

class QtClock;
class QtDialogPatterns;

/// The settings dialog: a live preview and one control per setting; the
/// settings are saved when the dialog is destroyed.
class QtDialogSetting : public QtDialog
{
    Q_OBJECT

public:
    explicit QtDialogSetting(QWidget* parent);
    ~QtDialogSetting() override;

private:
    QtClock* m_clock = nullptr;
    // The pattern help, made at its first opening and kept while the dialog lives.
    QtDialogPatterns* m_patterns = nullptr;
};
