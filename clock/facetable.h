#pragma once

#include <QString>
#include <QVector>

class QObject;
class QtVisual;

/// The clock faces by their Mode number: one row each, the only list of them.
namespace facetable {

/// One face: its Mode number, the name the settings dialog shows, its name in running text, and how to make one.
struct Face
{
    int mode;
    QString name;
    QString words;
    QtVisual* (*make)(QObject* parent);
};

/// The Mode shown when the stored one names no face.
constexpr int kDefaultMode = 4;

/// Returns every face in Mode order.
const QVector<Face>& faces();

/// Returns the face of a Mode number, or null when there is none.
const Face* find(int mode);

/// Returns the faces' names in running text, in Mode order: "abacus, bar, ... and watch".
QString wordList();

/// Makes the face of a Mode number, or the default face when the number names none; the caller or parent owns it.
QtVisual* make(int mode, QObject* parent);

} // namespace facetable
