#pragma once

#include <QList>
#include <QString>

// A mail address found in a text: where it starts and how long it is, in UTF-16 code units.
struct TFoundAddress {
    qsizetype start = 0;
    qsizetype length = 0;
};

// Every mail address written out in the text, in their order: "local@domain.tld" with a plain or
// quoted local part, in any script; and each place where the text shows the address also (in any
// letter case), which may be one of another shape ("webmaster@intranet").
QList<TFoundAddress> FindAddresses(const QString& text, const QString& also = {});

// Whether the text holds a mail address, as written or once its percent escapes are decoded.
bool HoldsAddress(const QString& text);

// The address that a mail client reads from a mailto link's target: the part before "?",
// percent-decoded.
QString MailClientAddress(const QString& target);
