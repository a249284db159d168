#pragma once

#include <QString>
#include <QStringList>

/// A string literal of a C++ source, with what surrounds it: adjacent
/// literals ("a" "b") are joined into one, as the compiler joins them.
struct TSourceText {
    int line = 0;
    QString text;
    /// Inside the parentheses of tr(), translate() or a QT_TR_NOOP marker.
    bool translated = false;
    /// The innermost call the literal is an argument of, looking through the
    /// literal wrappers (QStringLiteral, QLatin1String...): "setText", "addButton".
    QString call;
};

/// The string literals of `source` (comments and #-lines skipped), in order.
QList<TSourceText> ReadSourceTexts(const QString& source);

/// Whether `literal`, found as `found` in a file of `layer`, reads like a
/// text for the user rather than a key, name, format or SQL.
bool LooksVisible(const TSourceText& found, const QString& layer);
