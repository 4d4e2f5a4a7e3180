#pragma once

// What the fiscal-document components' sources share (SpdComponents.cpp and the sources of each component):
// checks of the call's arguments, the texts of the national messages and the files the components write.
// Internal to the fiscal kit.

#include "platform/fiscal/SpdComponents.h"

#include <QByteArray>
#include <QString>

namespace korva::fiscal::internal {

inline constexpr char kNFe[] = "http://www.portalfiscal.inf.br/nfe";
inline constexpr char kCTe[] = "http://www.portalfiscal.inf.br/cte";

// The text escaped for an element's content or an attribute, in UTF-8; and as it stands, in UTF-8.
QByteArray esc(const QString &s);
QByteArray u(const QString &s);
// Exactly `length` digits.
bool allDigits(const QString &s, int length);
// The access key trimmed; OperacaoFiscalError unless it has the shape of a key (44 characters, letters allowed
// in its CNPJ).
QString chaveValida(const QString &chave);
// <CNPJ> (14 characters, letters allowed in the first 12) or <CPF> (11 digits) of the party; OperacaoFiscalError
// for anything else.
QByteArray documentoInteressado(const QString &cnpj);
// "yyyy-mm-ddThh:nn:ss" with its zone: the one it carries, else `fuso` ("-03:00"); OperacaoFiscalError otherwise.
QString dataHoraComFuso(const QString &dataHora, const QString &fuso);
// A free text of an event (justification, observation): 15 to 255 characters once its blanks are simplified;
// OperacaoFiscalError naming `campo` otherwise.
QString textoEvento(const QString &texto, const char *campo);
// The XML without its declaration.
QByteArray semDeclaracao(const QByteArray &xml);
// The company's state abbreviation, upper case; OperacaoFiscalError when it is not a state.
QString ufDoComponente(const QString &uf);
// The state a key-based call goes to: `uf`, or the key's own state when `uf` is empty.
QString ufDaChave(const QString &uf, const QString &chave);
// The distribution query of a sequence number (distNSU or consNSU).
QByteArray consultaNsu(const QString &nsu, TipoNSU tipo);
// The text of the first element of that local name, in document order; empty when there is none or no XML.
QString primeiroTexto(const QByteArray &xml, const char *tag);
// A batch number of at most 15 digits ("1" when empty); OperacaoFiscalError otherwise.
QString numeroDoLote(const QString &lote);
// Writes the file into the folder (created when missing) in one step; nothing when the folder is empty.
// OperacaoFiscalError when it cannot be written.
void gravarArquivo(const QString &pasta, const QString &nome, const QByteArray &conteudo);

// A range of numbers to void, checked: year (2 digits), CNPJ (14 digits), series (0 to 999), first and last number
// (1 to 999999999, in order); OperacaoFiscalError naming what is wrong.
struct FaixaInutilizacao
{
    QString ano;
    QString cnpj;
    int serie = 0;
    qint64 inicial = 0;
    qint64 final = 0;
    // The Id of the voiding's infInut: "ID", state, year, CNPJ, model, series (3), first and last number (9 each).
    QString id(const QString &cUF, const QString &modelo) const;
};
FaixaInutilizacao faixaInutilizacao(const QString &ano, const QString &cnpj, const QString &serie, const QString &numeroInicial,
                                    const QString &numeroFinal);

} // namespace korva::fiscal::internal
