#pragma once

#include "main/Coder.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

struct TCommandTable;

// What "zandrel code" is asked to make: the link content (a text, or an image with its size), the
// form, the key (none: drawn at random) and the address.
struct TCodeRequest {
    QString text;
    std::optional<QString> imagePath;
    int width = 20; // the window's defaults
    int height = 15;
    std::optional<int> key;
    TLinkForm form = TLinkForm::Script;
    QString address;
};

// The name, synopsis and options of "zandrel code".
const TCommandTable& CodeCommandTable();

// The request of the arguments after "code"; throws TUsageError when they do not make one, also
// for a link content whose markup would reach past the link.
TCodeRequest ParseCodeArguments(const QStringList& arguments);

// The link content as the chosen form writes it: the text, or the image tag.
QString CodeContent(const TCodeRequest& request);

// The fragment for the request, coded with the key.
QString CodeFragment(const TCodeRequest& request, int key);

// Prints the fragment, without a line end; 0 on success, 2 for a usage error (told on err).
int RunCodeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
