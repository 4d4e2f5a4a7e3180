#pragma once

#include "payables/core/BancoCadastro.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
}

namespace korva::payables {

// The bar-code types of a bank (KORVA_FIN.TIPO_CODBAR) and their field maps (KORVA_FIN.CONFIG_BOLETO,
// read through KORVA_FIN.V_CONFIG_BOLETO): which characters of a boleto's bar code (TIPO 0) or digitable
// line (TIPO 1) go into which column of the modality record.

// A new type of the bank: the next key of KORVA_FIN.SQ_TIPO_CODBAR, the bank, not the default.
void NovoTipoCodBar(korva::db::Connection &c, korva::dataset::DataSet &tipo, const QVariant &codigoBanco);

// Before a type is posted, with the state of the "Padrão" box: a bank has at most one default type; a
// second one is refused ("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este
// Banco.", information) and the post abandoned; the type itself does not count, so the default can be
// saved again. A checked box stores 1.
void AntesGravarTipoCodBar(korva::db::Connection &c, korva::dataset::DataSet &tipo, bool padrao);

// The default type of the bank (ID_TIPO_CODBAR), 0 when it has none.
qint64 TipoCodBarPadraoBanco(korva::db::Connection &c, const QVariant &codigoBanco);

// A new field-map line of the type: the next key of KORVA_FIN.SQ_CONFIG_BOLETO, the type, kind 0 and the
// order after the highest stored bar-code line of the type (1 for the first).
void NovaLinhaConfigBoleto(korva::db::Connection &c, korva::dataset::DataSet &linha, const QVariant &idTipoCodBar);
int ProximaOrdemConfigBoleto(korva::db::Connection &c, const QVariant &idTipoCodBar);

// Whether a line may name the column: a column of KORVA_FIN.TITULO_PAGAR_MODALIDADE in the database's
// column catalogue, other than the record's keys and the values a boleto must not overwrite
// (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, CODIGO_EMPRESA_LOCAL, CODIGO_BANCO_MODALIDADE,
// ID_TIPO_CODBAR). An empty name is never valid.
bool NomeCampoValido(korva::db::Connection &c, const QString &nomeCampo);
// The columns a line may name, in the table's order (the column look-up).
QStringList CamposConfigBoleto(korva::db::Connection &c);
// Before a line is posted: an invalid column is refused ("Nome de Campo Inválido!", error) and the post
// abandoned.
void AntesGravarConfigBoleto(korva::db::Connection &c, korva::dataset::DataSet &linha);

// Leaving the line dialog's "Campo" with a name: an invalid one shows "Nome de Campo Inválido!" (error)
// and nothing else (the focus may leave); a valid one, on a line being inserted whose description is
// still empty, becomes its description. An empty name is not checked here. Returns whether it passed.
bool SaidaNomeCampo(korva::db::Connection &c, korva::dataset::DataSet &linha);

// The lines of a type, and their deletion (one statement, before the type itself is deleted).
int QuantidadeLinhasTipoCodBar(korva::db::Connection &c, const QVariant &idTipoCodBar);
void ExcluiLinhasTipoCodBar(korva::db::Connection &c, const QVariant &idTipoCodBar);

// Whether the bank exists, and its name (empty when not).
bool BancoExiste(korva::db::Connection &c, const QVariant &codigoBanco);
QString NomeBanco(korva::db::Connection &c, const QVariant &codigoBanco);

// Copies the type with every line of its field map to the destination bank, in one transaction: a new
// type (never a default) with the origin's description, and a new line for each origin line with the
// destination bank. Nothing is copied when the origin type does not exist (returns 0). Returns the new
// type's key. A failure rolls everything back and raises.
qint64 CopiaTipoCodBar(korva::db::Connection &c, const QVariant &idTipoCodBarOrigem, const QVariant &codigoBancoDestino);
// The copy as the copy dialog's OK runs it: a failure shows "Problemas ao Copiar Tipo. Processo
// Cancelado!", two line breaks and the database's message (warning) and goes no further; false then.
bool ExecutaCopiaTipoCodBar(korva::db::Connection &c, const QVariant &idTipoCodBarOrigem, const QVariant &codigoBancoDestino);

// The bank detail window's types (Q_TipoCodBar): every column for :codigo_banco by key, and their
// statements (update and delete by the old key).
QString SQLTipoCodBar();
QString SQLInsereTipoCodBar();
QString SQLAlteraTipoCodBar();
QString SQLExcluiTipoCodBar();

// The field map of a type (Q_Config_Boleto): the view's rows for :ID_TIPO_CODBAR by kind and order, and
// the statements of the table (its nine columns; update and delete by the old key).
QString SQLConfigBoleto();
QString SQLInsereConfigBoleto();
QString SQLAlteraConfigBoleto();
QString SQLExcluiConfigBoleto();

// The column look-up of a field-map line: the columns a line may name (CamposConfigBoleto), as one column
// "Nome do Campo", each name a bound value; result column 1, no word search.
PesquisaCadastro PesquisaCamposConfigBoleto(korva::db::Connection &c);

} // namespace korva::payables
