#pragma once

// What the stand-in authority's sources share (SefazStandin.cpp and the sources of each document's services):
// the national messages' pieces and the reading of what it receives. Internal to the stand-in.

#include "standins/sefaz/SefazStandin.h"

#include <QByteArray>
#include <QString>

namespace korva::standins::internal {

inline constexpr char kNFe[] = "http://www.portalfiscal.inf.br/nfe";
inline constexpr char kCTe[] = "http://www.portalfiscal.inf.br/cte";

// The text escaped for an element's content, in UTF-8.
QByteArray u(const QString &s);
// The authority's clock, at -03:00 ("2026-03-10T09:15:00-03:00").
QByteArray agora();
// The text of the element of that local name: the root itself, else the first in document order; empty when there
// is none or the text is not XML.
QString campo(const QByteArray &xml, const char *tag);
// Whether the key is a CT-e's (model 57).
bool ehCte(const QString &chave);
// The authorisation protocol (protNFe / protCTe) of a document the authority knows.
QByteArray protocoloDoc(bool cte, const DocumentoAutoridade &d);
// The answer to one event (retEvento of the NF-e batch, or retEventoCTe without its namespace).
QByteArray retornoEvento(bool cte, const QString &chave, const QString &tipo, const QString &descricao, int seq, int cStat,
                         const QString &motivo, const QString &dhRegEvento, const QString &protocolo);
// The name of an event type ("Cancelamento" for 110111).
QString descricaoEvento(const QString &tipo);

} // namespace korva::standins::internal
