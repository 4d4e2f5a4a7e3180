#pragma once

#include "platform/db/Params.h"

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

// The list's bank record (Q_Banco): every column of the bank with its current account's number and
// name (NUMERO_CONTA, NOME_CONTA_CORRENTE), by code, wrapped for the list filter; and the statements that
// write the register's columns (update and delete by the old code, the first remittance number at
// least 1).
QString SQLBanco();
QString SQLInsereBanco();
QString SQLAlteraBanco();
QString SQLExcluiBanco();

// The statement-history rows of a bank (:codigo_banco) with the descriptions of their credit and debit
// histories (DESC_HIST_CRE, DESC_HIST_DEB), and their statements (by the old key).
QString SQLHistoricoConciliacao();
QString SQLInsereHistoricoConciliacao();
QString SQLAlteraHistoricoConciliacao();
QString SQLExcluiHistoricoConciliacao();

// The financial products linked to a bank (:codigo_banco) with their descriptions.
QString SQLProdutoFinanceiro();

// A look-up of the bank register's windows: the statement with its bound values, the result column, and
// how it is offered (the simple dialog with or without word search, or the multi-column one with its
// default column and operator).
struct PesquisaCadastro
{
    QString sql;
    korva::db::Params parametros;
    int resultado = 1;
    bool palavra = false;
    bool multiColunas = false;
    int colunaPadrao = 0;
    int operador = 0;
};

// The bank histories of a movement kind ('C' credits, 'D' debits), searched by description.
PesquisaCadastro PesquisaHistoricoBancario(QChar tipo);
// The financial products not yet linked to the bank, searched "Contendo" in the description.
PesquisaCadastro PesquisaProdutoFinanceiro(const QVariant &codigoBanco);

} // namespace korva::payables
