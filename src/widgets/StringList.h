#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <initializer_list>

// Compares without regard to case by the rules of the user's locale (the default QLocale): both
// texts case-folded, then collated. Every list, history and field that compares texts without case
// uses this, so they all agree on what one entry is: the micro sign and the Greek mu are one letter
// everywhere; a decomposed and a precomposed accent are one where the locale collates linguistically,
// and two in the C locale, which compares code points.
bool SameTextLocale(const QString& a, const QString& b);
// Whether text begins with prefix, compared as SameTextLocale; a shorter text never does.
bool StartsTextLocale(const QString& text, const QString& prefix);

// Ordered texts, each with an optional object reference that the list does not own. Not sorted;
// IndexOf compares without regard to case by the user's locale and gives the first match.
class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<QString> texts);
    virtual ~TStringList() = default;

    int Count() const { return FItems.size(); }
    QString Strings(int index) const { return FItems.at(index).text; }
    // Not called by the program; kept as part of the string list's interface.
    void setStrings(int index, const QString& text) { FItems[index].text = text; }
    QObject* Objects(int index) const { return FItems.at(index).object; }
    // Not called by the program; kept as part of the string list's interface.
    void setObjects(int index, QObject* object) { FItems[index].object = object; }

    int Add(const QString& text);
    int AddObject(const QString& text, QObject* object);
    // Not called by the program; kept as part of the string list's interface.
    void Insert(int index, const QString& text);
    void InsertObject(int index, const QString& text, QObject* object);
    void Delete(int index);
    void Clear();
    int IndexOf(const QString& text) const;

    // Not called by the program; kept as part of the string list's interface.
    QStringList Texts() const;

private:
    struct Item {
        QString text;
        QObject* object = nullptr;
    };
    QVector<Item> FItems;
};

using TStrings = TStringList;
