#include "widgets/StringList.h"

bool SameTextLocale(const QString& a, const QString& b) {
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) == 0;
}

bool StartsTextLocale(const QString& text, const QString& prefix) {
    return text.size() >= prefix.size() && SameTextLocale(text.left(prefix.size()), prefix);
}

TStringList::TStringList(std::initializer_list<QString> texts) {
    for (const QString& text : texts)
        Add(text);
}

int TStringList::Add(const QString& text) {
    return AddObject(text, nullptr);
}

int TStringList::AddObject(const QString& text, QObject* object) {
    FItems.append({text, object});
    return FItems.size() - 1;
}

void TStringList::Insert(int index, const QString& text) {
    InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(int index, const QString& text, QObject* object) {
    FItems.insert(index, {text, object});
}

void TStringList::Delete(int index) {
    FItems.remove(index);
}

void TStringList::Clear() {
    FItems.clear();
}

int TStringList::IndexOf(const QString& text) const {
    for (int i = 0; i < FItems.size(); ++i)
        if (SameTextLocale(FItems.at(i).text, text))
            return i;
    return -1;
}

QStringList TStringList::Texts() const {
    QStringList texts;
    for (const Item& item : FItems)
        texts.append(item.text);
    return texts;
}
