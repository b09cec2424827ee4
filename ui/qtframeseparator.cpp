/*
 * QFrame draws the line itself from the shape and shadow set here.
 */
#include "ui/qtframeseparator.h"

QtFrameSeparator::QtFrameSeparator(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("QtFrameSeparator"));
    setFrameShadow(QFrame::Sunken);
    setFrameShape(QFrame::HLine);
}
