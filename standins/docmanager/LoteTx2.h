#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace korva::standins {

// One block of a TX2 text: a document (INCLUIR ... SALVAR, incluirCTe ... salvarCTe, incluirenviMDFe ...
// salvarenviMDFe, INCLUIRRPS ... SALVARRPS) or a part inside one (INCLUIRITEM, INCLUIRPARTE=<name>,
// INCLUIRCOBRANCA, incluir<name> ... salvar<name>), with its "name=value" lines in order.
struct BlocoTx2
{
    QString nome; // the opening command as written, without "INCLUIR" ("" for INCLUIR itself, "PARTE=YA", "CTe", "ITEM")
    QList<std::pair<QString, QString>> campos;
    QList<BlocoTx2> blocos;

    // The first field of that name in this block (names compared without case); null when absent.
    QString valor(const QString &campo) const;
    bool tem(const QString &campo) const;
    // The blocks inside this one, at any depth, whose name is `nome` (compared without case).
    int contaBlocos(const QString &nome) const;
};

// A posted TX2 batch read the way the document manager reads it: the header lines before the first
// document (NumLote, Formato, idLote, versao, padrao, nomecidade, IdIntegracao; the CT-e envelope
// incluirenviCTe ... salvarenviCTe belongs to the header) and the documents. Lines that follow a
// document's closing command up to the next document (the CT-e and MDF-e blocks, the NFS-e invoices and
// services, the e-mail lines, "ValorTroco=", "ignorarmodo=true") belong to that document. Commands are
// read without case.
struct LoteTx2
{
    QList<std::pair<QString, QString>> cabecalho;
    QList<BlocoTx2> documentos;

    QString valorCabecalho(const QString &campo) const;
    // "ignorarmodo=true" anywhere in the batch.
    bool ignoraModo() const;
};

// Reads a TX2 text (CR LF, LF or CR between lines). Refuses, with the reason in `erro` (Portuguese, with
// the line number), a text without "Formato=tx2", a command that closes what is not open or closes
// another block than the open one, a block or document left open, a line that is neither a command nor
// "name=value", and a batch without documents.
std::optional<LoteTx2> leLoteTx2(const QString &texto, QString *erro);

} // namespace korva::standins
