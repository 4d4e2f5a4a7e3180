#pragma once

// The tax authority's business rules for the NF-e, CT-e and MDF-e it is asked to authorise, written from the authority's
// published rejection list and read from the signed document as it arrives (its own reading: the national layout's
// element names, never the client's declarations): the access key against the fields it is made of, the issuer
// against the transmitting certificate, the tax numbers' check digits, the issue date against the moment of
// receipt, the totals against the items (the CT-e's values of service and ICMS, the MDF-e's totals of the documents it
// lists), the keys of the documents a CT-e or MDF-e lists, and the duplicates among the documents it already holds. Shared by the
// authority's stand-in and by the document manager's, which checks the same before it passes a document on.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace korva::standins::regras {

enum class Modelo { NFe, CTe, MDFe };

// A refusal: the authority's cStat and xMotivo (cStat 0: none).
struct Rejeicao
{
    int cStat = 0;
    QString xMotivo;
    explicit operator bool() const { return cStat != 0; }
};

struct Contexto
{
    // The CNPJ of the certificate the document came with (the transmitter's); empty: not checked.
    QString cnpjCertificado;
    // The authority's moment of receipt; invalid: now, the machine's wall clock read as Brasilia's time (-03:00), as the
    // ERP's database server keeps it and the documents are stamped from it.
    QDateTime recebimento;
};

// The emission may run ahead of the receipt by this much (clocks apart) and lag behind it by this many days (an NF-e,
// an MDF-e) or hours (a CT-e).
inline constexpr int ToleranciaEmissaoFuturaSegundos = 5 * 60;
inline constexpr int AtrasoMaximoEmissaoDias = 30;
inline constexpr int AtrasoMaximoEmissaoCTeHoras = 168;
// A CT-e's service up to R$ 9.999.999,99; its ICMS may differ from its base times its rate by one centavo either way.
inline constexpr qint64 ValorMaximoPrestacaoCentavos = 999999999;
inline constexpr qint64 ToleranciaImpostoCentavos = 1;

// The document's model by its root (NFe, CTe, MDFe, or a processed document holding one).
Modelo ModeloDaChave(const QString &chave);

// The first rule the signed document (the NFe, CTe or MDFe element) breaks, in the authority's order; none when it
// may be authorised. The schema and the signature are checked before, by the caller.
Rejeicao Conferir(const QByteArray &documento, Modelo modelo, const Contexto &contexto);

// 204 for a key the authority already holds, 539 for another key of the same issuer, model, series and number.
Rejeicao Duplicidade(Modelo modelo, const QString &chave, const std::vector<QString> &conhecidas);

// The authority's text of a code.
QString Motivo(Modelo modelo, int cStat);

// The check digits of a CNPJ (14 digits) and of a CPF (11), by the Federal Revenue's modulus-11 rule.
bool CnpjValido(const QString &cnpj);
bool CpfValido(const QString &cpf);
// The access key's modulus-11 check digit of its first 43 digits.
int DigitoChave(const QString &chave43);

// The CNPJ an ICP-Brasil certificate's subject names ("CN=NAME:12345678000195, ..."); empty when none.
QString CnpjDoSujeito(const QString &sujeito);

} // namespace korva::standins::regras
