#pragma once

#include <QTextStream>

struct TProtectRequest;

// "zandrel protect -": protects the one page on standard input and writes it to out's device;
// notes and the reason of a page that cannot be protected go to err, each as "-: TEXT". A page
// that cannot be protected is written as it came, so that a pipeline still gets its page, and the
// status is 1, as it is when a link or an address was left readable. The script tags load the
// decoders from beside the page, or from the request's decoder address; no decoder is written.
int ProtectPipedPage(const TProtectRequest& request, QTextStream& out, QTextStream& err);

// Notes whether the process was started with a standard input: called first thing, before a file
// opened later can take the free descriptor 0, which "protect -" would read as the page.
void NoteStandardInput();
