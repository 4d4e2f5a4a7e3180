#pragma once

class QWidget;

namespace korva::dataset {
class Query;
}

namespace korva::shell {

// The print options over the invoice record `nota` shown modally: true when they closed with OK. The
// property chosen there (0 after Cancel) is the one the customer print routines print.
bool opcoesImpressaoNota(QWidget *owner, korva::dataset::Query &nota);

// Puts the items subsystem's dialogs where the entry-invoice windows look for them: the related-documents
// and attachments dialogs of the detail window, and the print options, the materials receipt and the
// single-invoice report of the list window's print actions. The rural property chosen in the print
// options reaches the customer print routines that print it.
void registerDetailDialogs();

// Puts the payables list and detail windows where the entry-invoice detail window's title actions look
// for them (called by registerDetailDialogs).
void registerTitleWindows();

} // namespace korva::shell
