#pragma once

#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
}

namespace korva::payables {

// The bank register's record rules (KORVA_FIN.BANCO and the rows kept per bank), without widgets.

// The defaults of a new bank (after insert): not a correspondent, boleto numbering "B" and document "T",
// every cheque line and column 0 (the due date's stay empty), year in 4 digits, "BOM PARA " before the
// due date, layout "CNAB 240" and first remittance number 1.
void NovoBanco(korva::dataset::DataSet &banco);

// Before a bank is posted: the first remittance number below 1 (or empty) becomes 1. A code that belongs
// to another stored bank is refused ("Já existe um Banco cadastrado com o código n.") before the save can
// overwrite or collide with that bank; `codigoOriginal` is the code the record had when it was read (null
// for a new bank).
void AntesGravarBanco(korva::db::Connection &c, korva::dataset::DataSet &banco, const QVariant &codigoOriginal);

// Whether the bank's identity (code, name, correspondent flag) is locked: an account of one of its
// agencies has a boleto homologation, or is the correspondent account of a homologated account.
bool IdentidadeBancoBloqueada(korva::db::Connection &c, const QVariant &codigoBanco);

// Name and web page of the stored bank with the code (both null when there is none).
struct DadosBanco
{
    QVariant nome;
    QVariant homePage;
};
DadosBanco LeDadosBanco(korva::db::Connection &c, const QVariant &codigoBanco);

// Keeps only the digits of a typed ISPB code, at most 8.
QString FiltraCodigoIspb(const QString &texto);

// A statement-history row: the defaults of a new one and the check before it is posted.
void NovoHistoricoConciliacao(korva::db::Connection &c, korva::dataset::DataSet &historico, const QVariant &codigoBanco);
void AntesGravarHistoricoConciliacao(korva::dataset::DataSet &historico);

// The check of a bank history typed for credits ('C') or debits ('D'): its description when it is one of
// that kind, else the refusal ("Histórico Bancário Inexistente.", "Histórico Bancário não é do tipo
// 'Crédito'." / "'Débito'.").
struct HistoricoBancario
{
    bool valido = false;
    QString descricao;
    QString recusa;
};
HistoricoBancario VerificaHistoricoBancario(korva::db::Connection &c, const QVariant &codigo, QChar tipo);

// Links a financial product to the bank, or removes a link, at once in a short transaction of its own
// (outside the bank's save). Returns the new link's key.
qint64 IncluiProdutoFinanceiro(korva::db::Connection &c, const QVariant &codigoBanco, const QVariant &idProduto);
void ExcluiProdutoFinanceiro(korva::db::Connection &c, const QVariant &idLink);

} // namespace korva::payables
