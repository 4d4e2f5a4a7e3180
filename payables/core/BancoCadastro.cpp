/*
 * Holds the data rules and SQL of the bank register and its two dependent lists: reconciliation
 * histories and financial products. Functions that take a dataset fill defaults on a new record or
 * check it just before it is saved, while those that take a connection look data up or change it
 * directly. The bank's INSERT and UPDATE are generated from one shared column list, so they cover
 * the same columns. The search functions at the end only describe a search (statement, parameters,
 * result column) and do not run it.
 */
#include "payables/core/BancoCadastro.h"

#include "payables/core/CamposRegistro.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace korva::payables {

using db::Params;
using db::ParamType;

namespace {

using internal::define;
using internal::numero;
using internal::valor;

} // namespace

// Defaults for a new bank record; the code and the name are left for the user. The starting
// remittance number of 1 is enforced again on saving, because it can be edited in between.
void NovoBanco(dataset::DataSet &banco)
{
    define(banco, "BANCO_CORRESPONDENTE", 0);
    define(banco, "TIPO_NUMERACAO_BOLETO", QStringLiteral("B"));
    define(banco, "NUMERO_DOCUMENTO_BOLETO", QStringLiteral("T"));
    // Each part gets one line field and three column fields: "VALOR" sets LINHA_VALOR,
    // COLUNA_VALOR, COLUNA_VALOR_CHEQUE2 and COLUNA_VALOR_CHEQUE3. The empty suffix stands for the
    // first cheque.
    for (const char *parte : {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO"}) {
        // qPrintable() points into a temporary that lives only until the end of this statement, so
        // the pointer must not be kept in a variable.
        define(banco, qPrintable(QStringLiteral("LINHA_") + QLatin1String(parte)), 0);
        for (const char *sufixo : {"", "_CHEQUE2", "_CHEQUE3"})
            define(banco, qPrintable(QStringLiteral("COLUNA_") + QLatin1String(parte) + QLatin1String(sufixo)), 0);
    }
    for (const char *campo : {"QUANTIDADE_LINHAS", "LARGURA", "QUANTIDADE_CHEQUES", "IMPRESSAO_OITAVOS"})
        define(banco, campo, 0);
    define(banco, "ANO_QUANTIDADE_CASAS", 4);
    define(banco, "DESCRICAO_VENCIMENTO", QStringLiteral("BOM PARA "));
    define(banco, "LEIAUTE_PAGFOR", QStringLiteral("CNAB 240"));
    define(banco, "NUMERO_INICIAL_REMESSA_PAGFOR", 1);
}

void AntesGravarBanco(db::Connection &c, dataset::DataSet &banco, const QVariant &codigoOriginal)
{
    const QVariant codigo = valor(banco, "CODIGO_BANCO");
    // A null original code means a new record. On an edit the duplicate lookup runs only if the
    // code changed: bank 10 saved again as 10 would otherwise find its own row and be refused,
    // while 10 changed to 12 is looked up.
    const bool outroCodigo = codigoOriginal.isNull() || codigoOriginal.toDouble() != codigo.toDouble();
    if (!codigo.isNull() && outroCodigo
        && !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :codigo_banco"), numero("codigo_banco", codigo)).isEmpty()) {
        // The user sees the reason first; Abort() then stops the save, so the remittance rule
        // below is not applied to a refused record.
        core::MessageBox(QStringLiteral("Já existe um Banco cadastrado com o código %1.").arg(codigo.toLongLong()),
                         QStringLiteral(".:: Advertência ::."), core::MB_ICONWARNING);
        core::Abort();
    }
    const QVariant remessa = valor(banco, "NUMERO_INICIAL_REMESSA_PAGFOR");
    // Null, zero and negative numbers all become 1. The generated SQL repeats this for null only.
    if (remessa.isNull() || remessa.toDouble() < 1)
        define(banco, "NUMERO_INICIAL_REMESSA_PAGFOR", 1);
}

// True as soon as one boleto homologation depends on the bank. A bank without a code yet has
// nothing linked to it and is not locked.
bool IdentidadeBancoBloqueada(db::Connection &c, const QVariant &codigoBanco)
{
    if (codigoBanco.isNull())
        return false;
    // The first half finds homologations of accounts held at a branch of this bank; the second
    // follows the account's correspondent account to its branch and bank. Only the presence of a
    // row matters, so UNION ALL is enough and duplicates do no harm.
    return !c.query(QStringLiteral("SELECT /*PRG# 3467*/ 1 FROM KORVA_FIN.HOMOLOGACAO_BOLETO H "
                                   "JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE "
                                   "JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
                                   "WHERE A.CODIGO_BANCO = :codigo_banco "
                                   "UNION ALL "
                                   "SELECT 1 FROM KORVA_FIN.HOMOLOGACAO_BOLETO H "
                                   "JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE "
                                   "JOIN KORVA_FIN.CONTA_CORRENTE CR ON CR.SEQUENCIAL_CONTA_CORRENTE = CC.SEQ_CONTA_CORRESPONDENTE "
                                   "JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CR.SEQUENCIAL_AGENCIA "
                                   "WHERE A.CODIGO_BANCO = :codigo_banco"),
                    numero("codigo_banco", codigoBanco))
                .isEmpty();
}

// A null code skips the query, and an unknown code finds no row; both return the structure with
// its initial values, so the caller cannot tell the two apart.
DadosBanco LeDadosBanco(db::Connection &c, const QVariant &codigoBanco)
{
    DadosBanco d;
    if (codigoBanco.isNull())
        return d;
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT NOME, HOME_PAGE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :codigo_banco"), numero("codigo_banco", codigoBanco));
    if (!rs.isEmpty()) {
        d.nome = rs.value(0, 0);
        d.homePage = rs.value(0, 1);
    }
    return d;
}

// Keeps the first eight digits and drops everything else: "12.345-67890" becomes "12345678".
// Comparing with '0' to '9' also leaves out non-ASCII digits, which QChar::isDigit() would accept.
// Shorter input is not padded.
QString FiltraCodigoIspb(const QString &texto)
{
    QString out;
    for (const QChar ch : texto)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9') && out.size() < 8)
            out += ch;
    return out;
}

// The key is drawn from the sequence as soon as the record is started, and `codigoBanco` ties the
// record to its bank, so the bank's code must be known by then.
void NovoHistoricoConciliacao(db::Connection &c, dataset::DataSet &historico, const QVariant &codigoBanco)
{
    define(historico, "ID_HISTOR_CONCILIACAO_EXTRATO", c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")));
    define(historico, "CODIGO_BANCO", codigoBanco);
    define(historico, "ATUALIZA_EXTRATO", 1);
    define(historico, "FORMA_BUSCA_HIST_BANCARIO", 0);
}

void AntesGravarHistoricoConciliacao(dataset::DataSet &historico)
{
    // Trimming serves only this test. The value saved below keeps its outer spaces and changes
    // only in case: " tarifa " is stored as " TARIFA ".
    if (valor(historico, "HISTORICO_CORRESPONDENTE").toString().trimmed().isEmpty()) {
        core::MessageDlg(QStringLiteral("Campo descrição precisa ser preenchido."), core::mtInformation, core::mbOK);
        core::Abort();
    }
    // The statement's text is compared in upper case.
    define(historico, "HISTORICO_CORRESPONDENTE", valor(historico, "HISTORICO_CORRESPONDENTE").toString().toUpper());
}

// Checks a history code against the wanted movement type. The caller reads `valido`: if it is set,
// `descricao` holds the text to show, otherwise `recusa` holds the message.
HistoricoBancario VerificaHistoricoBancario(db::Connection &c, const QVariant &codigo, QChar tipo)
{
    HistoricoBancario h;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT HB.DESCRICAO, EM.TIPO FROM KORVA_FIN.HISTORICO_BANCARIO HB "
                                                    "LEFT JOIN KORVA_FIN.ESPECIE_MOVIMENTO EM ON EM.CODIGO_ESPECIE_MOVIMENTO = HB.CODIGO_ESPECIE_MOVIMENTO "
                                                    "WHERE HB.CODIGO_HISTORICO_BANCARIO = :codigo"),
                                     numero("codigo", codigo));
    if (rs.isEmpty()) {
        h.recusa = QStringLiteral("Histórico Bancário Inexistente.");
        return h;
    }
    // The type comes through a left join, so a history without a movement species has an empty
    // type and is refused here as the wrong type, not as nonexistent. For the message, 'C' means
    // credit and any other requested type is worded as debit.
    if (rs.value(0, 1).toString() != QString(tipo)) {
        h.recusa = tipo == QLatin1Char('C') ? QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.")
                                            : QStringLiteral("Histórico Bancário não é do tipo 'Débito'.");
        return h;
    }
    h.valido = true;
    h.descricao = rs.value(0, 0).toString();
    return h;
}

// Links a product to a bank and returns the new link's key, which is the value
// ExcluiProdutoFinanceiro() expects. The commit comes last, so an exception in the INSERT leaves
// before reaching it.
qint64 IncluiProdutoFinanceiro(db::Connection &c, const QVariant &codigoBanco, const QVariant &idProduto)
{
    db::Transaction tx(c);
    const qint64 id = c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO"));
    Params p = numero("id", id);
    p.set(QStringLiteral("produto"), idProduto.toDouble(), ParamType::Float);
    p.set(QStringLiteral("banco"), codigoBanco.toDouble(), ParamType::Float);
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO) "
                             "VALUES (:id, :produto, :banco)"),
              p);
    tx.commit();
    return id;
}

// Takes the key of the link, not of the product; the product itself stays in its own table.
void ExcluiProdutoFinanceiro(db::Connection &c, const QVariant &idLink)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE ID_BANCO_PRODUTO_FINANCEIRO = :id"), numero("id", idLink));
    tx.commit();
}

namespace {

// The columns the register writes, the key first.
QStringList colunasBanco()
{
    // Single source for both generated statements. Each name serves as column and as parameter
    // name, so a column added here reaches the INSERT and the UPDATE together, and the dataset
    // must supply a value under that same name.
    QStringList c{QStringLiteral("CODIGO_BANCO"), QStringLiteral("NOME"), QStringLiteral("HOME_PAGE"), QStringLiteral("BANCO_CORRESPONDENTE"),
                  QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO"), QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"), QStringLiteral("LEIAUTE_PAGFOR"),
                  QStringLiteral("CODIGO_ISPB"), QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR"), QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR"),
                  QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"), QStringLiteral("QUANTIDADE_LINHAS"), QStringLiteral("LARGURA"),
                  QStringLiteral("DIGITO_IMPRESSORA_CHEQUE"), QStringLiteral("QUANTIDADE_CHEQUES"), QStringLiteral("IMPRESSAO_OITAVOS")};
    // VENCIMENTO has just this one line and column pair; the loop for the second and third cheques
    // leaves it out.
    for (const char *parte : {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO", "VENCIMENTO"})
        c << QStringLiteral("LINHA_") + QLatin1String(parte) << QStringLiteral("COLUNA_") + QLatin1String(parte);
    for (const char *sufixo : {"_CHEQUE2", "_CHEQUE3"})
        for (const char *parte : {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO"})
            c << QStringLiteral("COLUNA_") + QLatin1String(parte) + QLatin1String(sufixo);
    c << QStringLiteral("ANO_QUANTIDADE_CASAS") << QStringLiteral("DESCRICAO_VENCIMENTO") << QStringLiteral("TAXA") << QStringLiteral("ENDERECO")
      << QStringLiteral("CIDADE") << QStringLiteral("CEP") << QStringLiteral("SEQUENCIAL_CONTA_GARANTIDA") << QStringLiteral("INCIDE_FLUXO")
      << QStringLiteral("SEQUENCIAL_CONTA_COBRANCA") << QStringLiteral("TIPO_NUMERACAO_BOLETO") << QStringLiteral("NUMERO_DOCUMENTO_BOLETO");
    return c;
}

// Gives the value expression for a column: "NOME" becomes ":NOME". The starting remittance number
// is wrapped so that a null is written as 1 even if the record did not pass through
// AntesGravarBanco().
QString parametroBanco(const QString &coluna)
{
    return coluna == QLatin1String("NUMERO_INICIAL_REMESSA_PAGFOR") ? QStringLiteral("COALESCE(:NUMERO_INICIAL_REMESSA_PAGFOR, 1)")
                                                                     : QLatin1Char(':') + coluna;
}

} // namespace

QString SQLBanco()
{
    // The account's name gets an alias because B.* already brings a NOME column. The left join
    // keeps banks that have no account linked.
    return QStringLiteral("SELECT * FROM (SELECT /*PRG# 3466*/ B.*, CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE FROM KORVA_FIN.BANCO B "
                          "LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE) BANCOS "
                          "ORDER BY CODIGO_BANCO");
}

QString SQLInsereBanco()
{
    // Columns and values are built from the same list in the same order, so position n of one
    // matches position n of the other.
    const QStringList colunas = colunasBanco();
    QStringList valores;
    for (const QString &c : colunas)
        valores << parametroBanco(c);
    return QStringLiteral("/*PRG# 3466*/ INSERT INTO KORVA_FIN.BANCO (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// CODIGO_BANCO is itself assigned, so the WHERE uses the code from before the edit: changing 10 to
// 12 sets 12 on the row where the code is still 10.
QString SQLAlteraBanco()
{
    QStringList atribuicoes;
    for (const QString &c : colunasBanco())
        atribuicoes << c + QStringLiteral(" = ") + parametroBanco(c);
    return QStringLiteral("/*PRG# 3466*/ UPDATE KORVA_FIN.BANCO SET %1 WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO").arg(atribuicoes.join(QStringLiteral(", ")));
}

QString SQLExcluiBanco()
{
    return QStringLiteral("/*PRG# 3466*/ DELETE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
}

QString SQLHistoricoConciliacao()
{
    // The bank history table is joined twice, once for the credit code and once for the debit
    // code, each with its own description alias. Left joins keep a record that has only one of the
    // two codes, or neither.
    return QStringLiteral("SELECT /*PRG# 3467*/ H.ID_HISTOR_CONCILIACAO_EXTRATO, H.CODIGO_BANCO, H.HISTORICO_CORRESPONDENTE, H.CODIGO_HISTORICO_BANCARIO, "
                          "HC.DESCRICAO DESC_HIST_CRE, H.CODIGO_HISTORICO_BANCARIO_DEB, HD.DESCRICAO DESC_HIST_DEB, H.FORMA_BUSCA_HIST_BANCARIO, "
                          "H.ATUALIZA_EXTRATO FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO H "
                          "LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO HC ON HC.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO "
                          "LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO HD ON HD.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO_DEB "
                          "WHERE H.CODIGO_BANCO = :codigo_banco ORDER BY H.ID_HISTOR_CONCILIACAO_EXTRATO");
}

QString SQLInsereHistoricoConciliacao()
{
    return QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO, HISTORICO_CORRESPONDENTE, "
                          "CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO) "
                          "VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE, :CODIGO_HISTORICO_BANCARIO, "
                          ":CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO, :FORMA_BUSCA_HIST_BANCARIO)");
}

QString SQLAlteraHistoricoConciliacao()
{
    // As in the bank's UPDATE, the key is among the assigned columns and the row is found by its
    // OLD_ value.
    return QStringLiteral("UPDATE KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO SET ID_HISTOR_CONCILIACAO_EXTRATO = :ID_HISTOR_CONCILIACAO_EXTRATO, "
                          "CODIGO_BANCO = :CODIGO_BANCO, HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE, "
                          "CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB, "
                          "ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO "
                          "WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO");
}

QString SQLExcluiHistoricoConciliacao()
{
    return QStringLiteral("DELETE FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO");
}

QString SQLProdutoFinanceiro()
{
    // Carries the link key along with the product, since a link is deleted by that key.
    return QStringLiteral("SELECT BP.ID_BANCO_PRODUTO_FINANCEIRO, BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO "
                          "FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP JOIN KORVA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO "
                          "WHERE BP.CODIGO_BANCO = :codigo_banco ORDER BY BP.ID_PRODUTO_FINANCEIRO");
}

// Offers only histories of the requested type. The inner join drops those without a movement
// species, which VerificaHistoricoBancario() would refuse anyway. :WordSearch gets no value here,
// so whoever runs the search must supply it.
PesquisaCadastro PesquisaHistoricoBancario(QChar tipo)
{
    PesquisaCadastro p;
    p.sql = QStringLiteral("SELECT HB.DESCRICAO \"Descrição\", HB.CODIGO_HISTORICO_BANCARIO \"Código\" FROM KORVA_FIN.HISTORICO_BANCARIO HB "
                           "JOIN KORVA_FIN.ESPECIE_MOVIMENTO EM ON EM.CODIGO_ESPECIE_MOVIMENTO = HB.CODIGO_ESPECIE_MOVIMENTO "
                           "WHERE EM.TIPO = :tipo AND HB.DESCRICAO LIKE :WordSearch");
    p.parametros.set(QStringLiteral("tipo"), QString(tipo), ParamType::String);
    // The code is the second selected column, so reordering the SELECT means changing this number
    // as well.
    p.resultado = 2;
    p.palavra = true;
    return p;
}

// Leaves out products already linked to this bank, so the same product is not offered twice; a
// product linked only to other banks still appears.
PesquisaCadastro PesquisaProdutoFinanceiro(const QVariant &codigoBanco)
{
    PesquisaCadastro p;
    p.sql = QStringLiteral("SELECT P.ID_PRODUTO_FINANCEIRO \"Código\", P.DESCRICAO \"Descrição\" FROM KORVA_FIN.PRODUTO_FINANCEIRO P "
                           "WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO "
                           "AND BP.CODIGO_BANCO = :codigo_banco)");
    p.parametros = numero("codigo_banco", codigoBanco);
    // Here the code comes first and the description second, hence result column 1 and default
    // search column 2.
    p.resultado = 1;
    p.palavra = true;
    p.multiColunas = true;
    p.colunaPadrao = 2;
    p.operador = 3; // "Contendo"
    return p;
}

} // namespace korva::payables
