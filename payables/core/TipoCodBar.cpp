/*
 * Maintains the bar code types of a bank and, for each type, the lines that map parts of the code
 * to columns of the title's modality record. The Novo and Nova functions fill the keys and
 * defaults of a fresh record, the AntesGravar functions check it and normalise it before it is
 * saved, and the SQL functions supply the statements that read and write it. Field names are
 * checked against the database dictionary and a list of protected columns, both when a name is
 * typed and when it is offered in the search. Copying a type takes its lines along to another
 * bank.
 */
#include "payables/core/TipoCodBar.h"

#include "payables/core/CamposRegistro.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

namespace korva::payables {

using db::Params;
using db::ParamType;

namespace {

using internal::define;
using internal::numero;
using internal::valor;

// Columns of the modality record a field map may not fill: its keys, the title's amount, the company
// and the paying bank, and the type the map belongs to.
bool campoProtegido(const QString &nome)
{
    // The comparison is case-sensitive and the list is in capitals, so a typed name must be
    // trimmed and upper-cased before it gets here, as NomeCampoValido does.
    static const QStringList protegidos{QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                        QStringLiteral("VALOR"), QStringLiteral("CODIGO_EMPRESA_LOCAL"),
                                        QStringLiteral("CODIGO_BANCO_MODALIDADE"), QStringLiteral("ID_TIPO_CODBAR")};
    return protegidos.contains(nome);
}

// Owner and table whose columns a line may name. The check of a name and the list of names offered
// both use this pair, so they speak of the same table.
const char *kDono = "KORVA_FIN";
const char *kTabela = "TITULO_PAGAR_MODALIDADE";

} // namespace

void NovoTipoCodBar(db::Connection &c, dataset::DataSet &tipo, const QVariant &codigoBanco)
{
    // The key is taken from the sequence when the record is created, so configuration lines can
    // refer to it by ID_TIPO_CODBAR.
    define(tipo, "ID_TIPO_CODBAR", c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_TIPO_CODBAR")));
    define(tipo, "CODIGO_BANCO", codigoBanco);
    // A new type starts as not the default; AntesGravarTipoCodBar sets the final flag when the
    // record is saved.
    define(tipo, "CODIGO_BARRA_PADRAO", 0);
}

void AntesGravarTipoCodBar(db::Connection &c, dataset::DataSet &tipo, bool padrao)
{
    // The search leaves out the record's own id. Otherwise, saving the bank's current default
    // again would find itself and be refused.
    Params p = numero("codigo_banco", valor(tipo, "CODIGO_BANCO"));
    p.set(QStringLiteral("id_tipo_codbar"), valor(tipo, "ID_TIPO_CODBAR").toDouble(), ParamType::Float);
    const bool outroPadrao = !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :codigo_banco "
                                                     "AND ID_TIPO_CODBAR <> :id_tipo_codbar AND CODIGO_BARRA_PADRAO = 1"),
                                      p)
                                 .isEmpty();
    // Both conditions are needed: a type that is not to be the default may be saved whether or not
    // the bank has one. Abort leaves the function here, so a refused record keeps the flag it had.
    if (outroPadrao && padrao) {
        core::MessageBox(QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."),
                         QStringLiteral(".:: Informação ::."), core::MB_ICONINFORMATION);
        core::Abort();
    }
    // The flag comes from the argument and replaces whatever the record held, as 1 or 0.
    define(tipo, "CODIGO_BARRA_PADRAO", padrao ? 1 : 0);
}

qint64 TipoCodBarPadraoBanco(db::Connection &c, const QVariant &codigoBanco)
{
    // MIN yields one row even when nothing matches, with a null that becomes 0 below, so 0 means
    // that the bank has no default type. Should several be marked, the lowest id wins.
    const QVariant id = c.scalar(QStringLiteral("SELECT MIN(ID_TIPO_CODBAR) FROM KORVA_FIN.TIPO_CODBAR "
                                                "WHERE CODIGO_BANCO = :codigo_banco AND CODIGO_BARRA_PADRAO = 1"),
                                 numero("codigo_banco", codigoBanco));
    return id.isNull() ? 0 : id.toLongLong();
}

int ProximaOrdemConfigBoleto(db::Connection &c, const QVariant &idTipoCodBar)
{
    // Lines of TIPO 0 are the ones counted, the same TIPO that NovaLinhaConfigBoleto gives. Orders
    // 1, 2 and 5 give 6, so gaps are not refilled; a type without such lines starts at 1.
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(ORDEM), 0) + 1 FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :id_tipo_codbar AND TIPO = 0"),
                    numero("id_tipo_codbar", idTipoCodBar))
        .toInt();
}

void NovaLinhaConfigBoleto(db::Connection &c, dataset::DataSet &linha, const QVariant &idTipoCodBar)
{
    define(linha, "SEQUENCIAL_CONFIG_BOLETO", c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO")));
    define(linha, "ID_TIPO_CODBAR", idTipoCodBar);
    define(linha, "TIPO", 0);
    // The order is worked out from the lines stored in the table, so a line counts here once it
    // has been written there.
    define(linha, "ORDEM", ProximaOrdemConfigBoleto(c, idTipoCodBar));
}

bool NomeCampoValido(db::Connection &c, const QString &nomeCampo)
{
    // Checked in the form in which it will be stored: " posicao_x " is looked up as "POSICAO_X",
    // while "valor" is refused as protected before the dictionary is asked.
    const QString nome = nomeCampo.trimmed().toUpper();
    if (nome.isEmpty() || campoProtegido(nome))
        return false;
    Params p;
    p.set(QStringLiteral("dono"), QString::fromLatin1(kDono), ParamType::String);
    p.set(QStringLiteral("tabela"), QString::fromLatin1(kTabela), ParamType::String);
    p.set(QStringLiteral("coluna"), nome, ParamType::String);
    // The name counts as valid when the dictionary function answers 1; a null answer converts to 0
    // and refuses it.
    return c.scalar(QStringLiteral("SELECT KORVA.PKG_DICIONARIO.EXISTE_COLUNA(:dono, :tabela, :coluna) FROM DUAL"), p).toInt() == 1;
}

QStringList CamposConfigBoleto(db::Connection &c)
{
    Params p;
    p.set(QStringLiteral("dono"), QString::fromLatin1(kDono), ParamType::String);
    p.set(QStringLiteral("tabela"), QString::fromLatin1(kTabela), ParamType::String);
    // The dictionary returns the columns as one comma-separated text. Empty parts are skipped, so
    // an empty answer gives an empty list instead of one blank name.
    const QString lista = c.scalar(QStringLiteral("SELECT /*PRG# 3496*/ KORVA.PKG_DICIONARIO.COLUNAS_TABELA(:dono, :tabela) FROM DUAL"), p).toString();
    QStringList campos;
    for (const QString &nome : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!campoProtegido(nome))
            campos << nome;
    return campos;
}

void AntesGravarConfigBoleto(db::Connection &c, dataset::DataSet &linha)
{
    // An empty name is refused here, although SaidaNomeCampo lets the user leave the field blank;
    // this is the check that decides on saving.
    if (!NomeCampoValido(c, valor(linha, "NOME_CAMPO").toString())) {
        core::MessageDlg(QStringLiteral("Nome de Campo Inválido!"), core::mtError, core::mbOK);
        core::Abort();
    }
    // Stores the same trimmed, upper-case form that was just validated, so the saved name matches
    // the column's name in the dictionary.
    define(linha, "NOME_CAMPO", valor(linha, "NOME_CAMPO").toString().trimmed().toUpper());
}

bool SaidaNomeCampo(db::Connection &c, dataset::DataSet &linha)
{
    const QString nome = valor(linha, "NOME_CAMPO").toString().trimmed();
    // A blank name may be left for now, so that the user is not held in the field;
    // AntesGravarConfigBoleto still stops it on saving.
    if (nome.isEmpty())
        return true;
    if (!NomeCampoValido(c, nome)) {
        core::MessageDlg(QStringLiteral("Nome de Campo Inválido!"), core::mtError, core::mbOK);
        // Returns false instead of aborting, which leaves the caller to decide what happens to the
        // focus.
        return false;
    }
    // The name serves as description just for a new line whose description is still blank, so a
    // text already typed, or an existing line, is not overwritten.
    if (linha.State() == dataset::dsInsert && valor(linha, "DESCRICAO").toString().trimmed().isEmpty())
        define(linha, "DESCRICAO", nome);
    return true;
}

int QuantidadeLinhasTipoCodBar(db::Connection &c, const QVariant &idTipoCodBar)
{
    // Counts lines of whatever TIPO, unlike ProximaOrdemConfigBoleto; it covers the same rows that
    // ExcluiLinhasTipoCodBar deletes.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :id_tipo_codbar"),
                    numero("id_tipo_codbar", idTipoCodBar))
        .toInt();
}

void ExcluiLinhasTipoCodBar(db::Connection &c, const QVariant &idTipoCodBar)
{
    // The lines go in a transaction committed here; the type's own row is not touched.
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :id_tipo_codbar"), numero("id_tipo_codbar", idTipoCodBar));
    tx.commit();
}

bool BancoExiste(db::Connection &c, const QVariant &codigoBanco)
{
    // A null code is answered without a query, since an SQL comparison with null would match no
    // row.
    return !codigoBanco.isNull()
           && !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :codigo_banco"), numero("codigo_banco", codigoBanco)).isEmpty();
}

QString NomeBanco(db::Connection &c, const QVariant &codigoBanco)
{
    if (codigoBanco.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :codigo_banco"), numero("codigo_banco", codigoBanco)).toString();
}

qint64 CopiaTipoCodBar(db::Connection &c, const QVariant &idTipoCodBarOrigem, const QVariant &codigoBancoDestino)
{
    // The copy is one block: a transaction of its own, or the one the caller has open, committed at its end.
    db::Transaction tx(c, db::Transaction::Mode::Adopt);
    const db::ResultSet origem = c.query(QStringLiteral("SELECT /*PRG #3564*/ DESCRICAO FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem"),
                                         numero("id_tipo_codbar_origem", idTipoCodBarOrigem));
    // An unknown source type ends the block with nothing written, and 0 tells the caller that
    // there is no new type.
    if (origem.isEmpty()) {
        tx.commit();
        return 0;
    }
    const qint64 novoTipo = c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_TIPO_CODBAR"));
    Params tipo = numero("id", novoTipo);
    tipo.set(QStringLiteral("banco"), codigoBancoDestino.toDouble(), ParamType::Float);
    tipo.set(QStringLiteral("descricao"), origem.value(0, 0), ParamType::String);
    // The copy is stored with CODIGO_BARRA_PADRAO 0 even when its source is a default, so it
    // cannot become a second default of the destination bank.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) "
                             "VALUES (:id, :banco, :descricao, 0)"),
              tipo);
    // Reading by key makes the new sequence numbers follow the order in which the source lines
    // were numbered.
    const db::ResultSet linhas = c.query(QStringLiteral("SELECT ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO FROM KORVA_FIN.CONFIG_BOLETO "
                                                        "WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem ORDER BY SEQUENCIAL_CONFIG_BOLETO"),
                                         numero("id_tipo_codbar_origem", idTipoCodBarOrigem));
    for (int i = 0; i < linhas.rowCount(); ++i) {
        // Each line gets a key of its own plus the new type and bank; the other columns are
        // carried over as they are, ORDEM included, so gaps in the source numbering remain.
        Params p = numero("seq", c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO")));
        p.set(QStringLiteral("tipo"), double(novoTipo), ParamType::Float);
        p.set(QStringLiteral("banco"), codigoBancoDestino.toDouble(), ParamType::Float);
        p.set(QStringLiteral("ordem"), linhas.value(i, 0), ParamType::Float);
        p.set(QStringLiteral("descricao"), linhas.value(i, 1), ParamType::String);
        p.set(QStringLiteral("campo"), linhas.value(i, 2), ParamType::String);
        p.set(QStringLiteral("posicao"), linhas.value(i, 3), ParamType::Float);
        p.set(QStringLiteral("tamanho"), linhas.value(i, 4), ParamType::Float);
        p.set(QStringLiteral("tipo_codigo"), linhas.value(i, 5), ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, "
                                 "NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (:seq, :tipo, :banco, :ordem, :descricao, :campo, :posicao, :tamanho, :tipo_codigo)"),
                  p);
    }
    tx.commit();
    return novoTipo;
}

bool ExecutaCopiaTipoCodBar(db::Connection &c, const QVariant &idTipoCodBarOrigem, const QVariant &codigoBancoDestino)
{
    // Database errors become a warning and false; other exceptions pass through to the caller. The
    // new type's id is not handed on.
    try {
        CopiaTipoCodBar(c, idTipoCodBarOrigem, codigoBancoDestino);
        return true;
    } catch (const db::DatabaseError &e) {
        core::MessageBox(QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n") + e.message(), QStringLiteral(".:: Advertência ::."),
                         core::MB_ICONWARNING);
        return false;
    }
}

QString SQLTipoCodBar()
{
    return QStringLiteral("SELECT ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO FROM KORVA_FIN.TIPO_CODBAR "
                          "WHERE CODIGO_BANCO = :codigo_banco ORDER BY ID_TIPO_CODBAR");
}

QString SQLInsereTipoCodBar()
{
    return QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) "
                          "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)");
}

QString SQLAlteraTipoCodBar()
{
    // The key is itself among the columns set, so the row is found by the OLD_ value, the key it
    // had before editing.
    return QStringLiteral("UPDATE KORVA_FIN.TIPO_CODBAR SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO, DESCRICAO = :DESCRICAO, "
                          "CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR");
}

QString SQLExcluiTipoCodBar()
{
    return QStringLiteral("DELETE FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR");
}

QString SQLConfigBoleto()
{
    // Lines are read through the view, while the insert, update and delete below work on the
    // CONFIG_BOLETO table.
    return QStringLiteral("SELECT /*PRG# 3467*/ * FROM KORVA_FIN.V_CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR ORDER BY TIPO, ORDEM");
}

QString SQLInsereConfigBoleto()
{
    return QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, "
                          "POSICAO, TAMANHO, TIPO) VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :ORDEM, :DESCRICAO, :NOME_CAMPO, "
                          ":POSICAO, :TAMANHO, :TIPO)");
}

QString SQLAlteraConfigBoleto()
{
    return QStringLiteral("UPDATE KORVA_FIN.CONFIG_BOLETO SET SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR = :ID_TIPO_CODBAR, "
                          "CODIGO_BANCO = :CODIGO_BANCO, ORDEM = :ORDEM, DESCRICAO = :DESCRICAO, NOME_CAMPO = :NOME_CAMPO, POSICAO = :POSICAO, "
                          "TAMANHO = :TAMANHO, TIPO = :TIPO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO");
}

QString SQLExcluiConfigBoleto()
{
    // Deletes a single line by its key; ExcluiLinhasTipoCodBar is the one that clears a whole
    // type.
    return QStringLiteral("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO");
}

PesquisaCadastro PesquisaCamposConfigBoleto(db::Connection &c)
{
    PesquisaCadastro p;
    QStringList linhas;
    const QStringList campos = CamposConfigBoleto(c);
    // Builds a one-row SELECT per column, with the name bound as a parameter. Two columns give
    // ":campo1 ... 1 ORDEM_CAMPO" and ":campo2 ... 2 ORDEM_CAMPO"; the number keeps the
    // dictionary's order, which UNION ALL alone does not guarantee.
    for (int i = 0; i < campos.size(); ++i) {
        const QString nome = QStringLiteral("campo%1").arg(i + 1);
        linhas << QStringLiteral("SELECT CAST(:%1 AS VARCHAR(30)) NOME_CAMPO, %2 ORDEM_CAMPO FROM DUAL").arg(nome).arg(i + 1);
        p.parametros.set(nome, campos[i], ParamType::String);
    }
    // With no column to offer, the inner query would be empty and the SQL invalid; this SELECT
    // keeps the same two columns and returns no rows.
    if (linhas.isEmpty())
        linhas << QStringLiteral("SELECT CAST(NULL AS VARCHAR(30)) NOME_CAMPO, 0 ORDEM_CAMPO FROM DUAL WHERE 1 = 0");
    p.sql = QStringLiteral("SELECT /*PRG# 3496*/ NOME_CAMPO \"Nome do Campo\" FROM (%1) CAMPOS ORDER BY ORDEM_CAMPO").arg(linhas.join(QStringLiteral(" UNION ALL ")));
    p.resultado = 1;
    return p;
}

} // namespace korva::payables
