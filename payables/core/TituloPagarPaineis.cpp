/*
 * Builds the texts, lookups and figures that surround a payable title: payee bank accounts,
 * advance balances, exchange amounts and the instalments of an entry invoice. Nothing is kept
 * between calls; a function works on the connection or dataset it is handed, or returns plain
 * data. The payee path runs in two steps, since the account is first read into a struct and that
 * struct is then written into the title's fields. Functions that return statement text leave
 * binding and opening to the caller, who must supply each named parameter. Reloading a title goes
 * through the list's own set-up, so the record comes back from the same statement the list uses.
 */
#include "payables/core/TituloPagarPaineis.h"

#include "globals/U_KORVA.h"
#include "payables/core/TituloPagarLista.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

using namespace korva::globals;

namespace korva::payables {

using db::Params;
using db::ParamType;

// FORNECEDOR is joined twice because an account row names two entities: F2 is the supplier being
// paid and filters the rows, while F is the payee of the account and supplies the name and
// document shown. A supplier with three registered accounts therefore gives three rows, possibly
// for three different payees.
DefinicaoPesquisa PesquisaFavorecido(const QVariant &fornecedor)
{
    // The dialog takes a statement without parameters: the supplier goes in as a whole number.
    const qlonglong codigo = fornecedor.isNull() ? -1 : qlonglong(fornecedor.toDouble());
    // The code is pasted into the text through %1, so it has to stay an integer: 1234.0 becomes
    // 1234, with no decimals or exponent. A null supplier has already become -1, which keeps the
    // statement valid.
    return {DefinicaoPesquisa::Global5,
            QStringLiteral("SELECT /*PRG #4044*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", "
                           "CAST(CCE.CONTA AS VARCHAR(20)) || '-' || COALESCE(CCE.DIGITO_CONTA, '') \"Conta\", "
                           "CAST(CCE.AGENCIA AS VARCHAR(20)) || '-' || COALESCE(CCE.DIGITO_AGENCIA, '') \"Agência\", F.CGC \"CNPJ\" "
                           "  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE "
                           "  JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO "
                           "  JOIN KORVA_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE "
                           " WHERE F2.CODIGO_FORNECEDOR = %1")
                .arg(codigo),
            1, 2, 3, true};
}

// Finds the account through the same two joins as the payee search, but narrowed to one payee and
// one supplier. The join to BANCO is an inner one, so an account whose bank code has no bank
// record counts as not found. The caller tells the outcome from existe, which is set only when a
// row came back.
ContaFavorecido LeContaFavorecido(db::Connection &c, const QVariant &favorecido, const QVariant &fornecedor)
{
    ContaFavorecido conta;
    // Both codes are needed to identify an account; with either one null the default struct goes
    // back and the database is not asked.
    if (favorecido.isNull() || fornecedor.isNull())
        return conta;
    // The pair may own several accounts. The order by ID_CONTA_CORRENTE_ENTIDADE makes the choice
    // stable: only row 0 is read, so the account with the lowest id wins.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT /*PRG #4044*/ F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO, CCE.AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA, "
                       "       CCE.DIGITO_CONTA, B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO "
                       "  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE "
                       "  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CCE.CODIGO_BANCO "
                       "  JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO "
                       "  JOIN KORVA_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE "
                       " WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO AND F2.CODIGO_FORNECEDOR = :FORNECEDOR "
                       " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE"),
        Params{}
            .set(QStringLiteral("FAVORECIDO"), favorecido.toDouble(), ParamType::Float)
            .set(QStringLiteral("FORNECEDOR"), fornecedor.toDouble(), ParamType::Float));
    if (r.isEmpty())
        return conta;
    // Turns a null column into an empty string, so the texts can be joined later without further
    // checks.
    auto texto = [&r](int col) { return r.value(0, col).isNull() ? QString() : r.value(0, col).toString(); };
    conta.existe = true;
    conta.razaoSocial = texto(0);
    conta.cgc = texto(1);
    conta.tipoPessoa = texto(2);
    // Kept as a variant, unlike the texts around it, so that a null bank code stays
    // distinguishable from a real one when it is written to the title.
    conta.codigoBanco = r.value(0, 3);
    conta.agencia = texto(4);
    conta.digitoAgencia = texto(5);
    conta.conta = texto(6);
    conta.digitoConta = texto(7);
    conta.nomeBanco = texto(8);
    conta.tipoPessoaFavorecido = texto(9);
    return conta;
}

// Writes the account twice over: first as joined texts such as "1234-5" for branch and account,
// then as separate parts in the _CCE fields. When no account was found, the five descriptive
// fields are cleared and the function ends there.
void AplicaContaFavorecido(dataset::DataSet &titulo, const ContaFavorecido &conta)
{
    auto campo = [&titulo](const char *nome) -> dataset::Field & { return titulo.FieldByName(QLatin1String(nome)); };
    if (!conta.existe) {
        for (const char *nome : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            campo(nome).Clear();
        return;
    }
    // Passing through a whole number drops any decimals the driver's type may carry: 341.0 gives
    // "341". A null code gives an empty text, so BANCO_FAV then starts with the hyphen.
    const QString banco = conta.codigoBanco.isNull() ? QString() : QString::number(qlonglong(conta.codigoBanco.toDouble()));
    campo("RAZAO_FAVORECIDO").SetValue(conta.razaoSocial);
    campo("CGC_FAVORECIDO").SetValue(conta.cgc);
    campo("BANCO_FAV").SetValue(QString(banco + QLatin1Char('-') + conta.nomeBanco));
    campo("CODIGO_AGENCIA_FAV").SetValue(QString(conta.agencia + QLatin1Char('-') + conta.digitoAgencia));
    campo("CONTA_CORRENTE_FAV").SetValue(QString(conta.conta + QLatin1Char('-') + conta.digitoConta));
    campo("CODIGO_BANCO_FAVORECIDO_CCE").SetValue(conta.codigoBanco);
    campo("TIPO_PESSOA_FAVORECIDO_CCE").SetValue(conta.tipoPessoaFavorecido);
    campo("CONTA_FAVORECIDO_CCE").SetValue(conta.conta);
    campo("DIGITO_CONTA_FAVORECIDO_CCE").SetValue(conta.digitoConta);
    campo("AGENCIA_FAVORECIDO_CCE").SetValue(conta.agencia);
    campo("DIGITO_AGENCIA_CCE").SetValue(conta.digitoAgencia);
}

// Only the exact letter "J" selects CNPJ; any other value, an empty one included, gives CPF.
QString RotuloDocumentoFavorecido(const QString &tipoPessoa)
{
    return tipoPessoa == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
}

DefinicaoPesquisa PesquisaOrdemVenda()
{
    return {DefinicaoPesquisa::Global5,
            QStringLiteral("SELECT /*PRG #7801*/ DESCRICAO \"Descrição\", ID_ORDEM_VENDA \"Nº Orden de Venda\", "
                           "NUMERO_REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\", NUMERO_REFERENCIA_CLIENTE \"N° Ref. Cliente\" "
                           "  FROM KORVA_VEN.ORDEM_VENDA"),
            2, 1, 1, true};
}

// True when a settlement of type 'CD' links the title to a customer receipt and that customer is
// the same entity as the title's supplier. The match on ID_ENTIDADE is what ties the two sides
// together, as customer and supplier codes are separate numberings.
bool TituloCompensadoPorRecebimento(db::Connection &c, const QVariant &chave)
{
    if (chave.isNull())
        return false;
    // The inner select yields one row per transaction and the outer one counts those rows, so a
    // title settled through two such transactions gives 2, hence true; no match gives 0, hence
    // false.
    return c.scalar(QStringLiteral(
                        "SELECT /*PRG #4044*/ COUNT(*) FROM ("
                        "SELECT TRP.ID_TRANSACAO_RECEBER_PAGAR, COUNT(*) QTDE_TITULOS_COMPENSADOS "
                        "  FROM KORVA_FIN.TITULO_PAGAR TP "
                        "  JOIN KORVA_FIN.TRANSACAO_TITULO_PAGAR TTP ON TTP.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR "
                        "  JOIN KORVA_FIN.TRANSACAO_RECEBER_PAGAR TRP ON TRP.ID_TRANSACAO_RECEBER_PAGAR = TTP.ID_TRANSACAO_RECEBER_PAGAR "
                        "  JOIN KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR "
                        "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA "
                        "  JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO TL ON TL.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR "
                        "  JOIN KORVA_FIN.RECEBIMENTO_FATURA RF ON RF.ID_RECEBIMENTO_FATURA = TL.ID_RECEBIMENTO_FATURA "
                        "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = RF.CODIGO_INDICE "
                        "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = RF.CODIGO_CLIENTE "
                        "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR AND F.ID_ENTIDADE = CL.ID_ENTIDADE "
                        " WHERE TP.SEQUENCIAL_TITULO_PAGAR = :S "
                        "   and tb.tipo = 'CD' "
                        " GROUP BY TRP.ID_TRANSACAO_RECEBER_PAGAR) X WHERE X.QTDE_TITULOS_COMPENSADOS > 0"),
                    Params{}.set(QStringLiteral("S"), chave.toDouble(), ParamType::Float))
               .toInt()
           > 0;
}

// Gives the compensated, refunded and remaining amounts of one advance, whose key is bound as
// Chave. Six sources each return the advance's value, a compensated part and a refunded part, and
// the outer select adds them up. For an advance of 1000 with instalments paying 300 and 200 and a
// refund of which 100 was received, the result is 500, 100 and a balance of 400.
QString SQLTotalAdiantamento()
{
    // What every source but the settlement type asks of the title T.
    const QString adiantamento = QStringLiteral(
        "T.ORIGEM = 'A' AND COALESCE(T.SITUACAO_APROVACAO, 'N') <> 'R' "
        "AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR C JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO "
        "            WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) "
        "AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ADIANTAMENTO_VIAGEM AV WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");
    // Keeps the single-invoice source away from titles that have instalment rows, whose amounts
    // the instalment source already counts.
    const QString parcelas = QStringLiteral("SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA VN WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR");
    // Limits the unused-advance source to titles without refunds. That source adds only zeros, but
    // its row makes an untouched advance of 1000 come back with a balance of 1000 instead of no
    // row at all.
    const QString ressarcimentos = QStringLiteral("SELECT 1 FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR "
                                                  "WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR");
    // UNION ALL is essential: a plain UNION would merge two equal instalments into one and lower
    // the sum. The occurrence source counts whatever the instalments left over, so 1000 with 500
    // in instalments adds another 500. The single-invoice source is capped at the title's value.
    // Rows are grouped by the advance's value, so the refund source, which reads it from
    // ADIANTAMENTO_FORNECEDOR, shares a row with the others only when it equals T.VALOR. The
    // inserted conditions refer to the alias T, which each source using them must keep.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ X.VALOR_ADIANTAMENTO, SUM(X.COMPENSADO) T_COMPENSADO, SUM(X.RESARCIDO) T_RESARCIDO, "
               "       X.VALOR_ADIANTAMENTO - (SUM(X.COMPENSADO) + SUM(X.RESARCIDO)) SALDO FROM ("
               /*TITULOS RESARCIDOS*/
               "SELECT A.VALOR_ADIANTAMENTO, 0 COMPENSADO, "
               "       COALESCE(R.VALOR, 0) - COALESCE(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER), 0) RESARCIDO "
               "  FROM KORVA_FIN.TITULO_PAGAR T "
               "  JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR A ON A.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR "
               "  JOIN KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR "
               "  JOIN KORVA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER "
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND %1 "
               "UNION ALL "
               /*COMPENSADOS*/
               "SELECT T.VALOR, VN.VALOR_PAGO, 0 FROM KORVA_FIN.TITULO_PAGAR T "
               "  JOIN KORVA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND %1 "
               "UNION ALL "
               /*COMPENSADO COM OCORRENCIA*/
               "SELECT T.VALOR, T.VALOR - COALESCE((SELECT SUM(VN.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA VN "
               "                                    WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0), 0 "
               "  FROM KORVA_FIN.TITULO_PAGAR T "
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND %1 "
               "   AND EXISTS (SELECT 1 FROM KORVA_FIN.HISTORICO_OCORRENCIA H "
               "                 JOIN KORVA_FIN.PARAMETROS P ON P.OCORRENCIA_ADIANTAMENTO = H.ID_OCORRENCIA_PAGAR "
               "                WHERE H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA) "
               "UNION ALL "
               /*COMPENSADOS COM UMA NOTA*/
               "SELECT T.VALOR, CASE WHEN COALESCE(N.VALOR_TOTAL, 0) < T.VALOR THEN COALESCE(N.VALOR_TOTAL, 0) ELSE T.VALOR END, 0 "
               "  FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND %1 AND NOT EXISTS (%2) "
               "UNION ALL "
               /*COMPENSADOS TIPO BAIXA*/
               "SELECT T.VALOR, P.VALOR_PAGO, 0 FROM KORVA_FIN.TITULO_PAGAR T "
               "  JOIN KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P ON P.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR "
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave "
               "UNION ALL "
               /*ADIANTAMENTO SEM USO*/
               "SELECT T.VALOR, 0, 0 FROM KORVA_FIN.TITULO_PAGAR T "
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND %1 AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL AND NOT EXISTS (%3) "
               ") X GROUP BY X.VALOR_ADIANTAMENTO ORDER BY X.VALOR_ADIANTAMENTO")
        .arg(adiantamento, parcelas, ressarcimentos);
}

QString DescricaoOrdemVenda(const QVariant &id)
{
    if (id.isNull() || id.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    // Text that is not a number ends in an empty description without a lookup, so half-typed input
    // raises no conversion error here.
    const double numero = id.toString().trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return BuscaValorCampo(QStringLiteral("KORVA_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_ORDEM_VENDA"), QString(), numero)
        .toString();
}

// Returns one row with two rates. For origin 'T' the first is the VALOR bound by the caller,
// otherwise the index's value on HOJE; the second is the index's value in both cases.
QString SQLCotacao()
{
    return QStringLiteral("SELECT /*PRG #4044*/ CASE WHEN :ORIGEM = 'T' THEN :VALOR ELSE KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO, "
                          "       KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE FROM DUAL");
}

// Index 1 swaps which figure is converted. With value 100 and rate 5, index 2 gives a total of 100
// and a title value of 500, while index 1 gives 500 and 100. Nothing is rounded here.
FigurasMoeda CalculaFigurasMoeda(double valor, int indice, double cotacao)
{
    FigurasMoeda f;
    if (indice != 1) {
        f.valorTotal = valor;
        f.valorTitulo = valor * cotacao;
    } else {
        f.valorTotal = valor * cotacao;
        f.valorTitulo = valor;
    }
    // These two do not depend on the index: in both cases of the example the updated value is 500
    // and the open value 100.
    f.valorAtualizado = valor * cotacao;
    f.valorAberto = valor;
    return f;
}

// Takes the day from the database server, not the workstation, and binds it at midnight, so the
// rate asked for does not vary with the hour.
double ValorIndiceHoje(db::Connection &c, const QVariant &indice)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT KORVA_FIN.VALOR_INDICE(:INDICE, :HOJE) FROM DUAL"),
                                Params{}
                                    .set(QStringLiteral("INDICE"), indice.toDouble(), ParamType::Float)
                                    .set(QStringLiteral("HOJE"), QDateTime(c.serverDateTime().date(), QTime(0, 0)), ParamType::DateTime));
    // An index without a value for the day counts as 1, which leaves an amount multiplied by it
    // unchanged.
    return v.isNull() ? 1.0 : v.toDouble();
}

// Discards pending changes and reads the title again, so whatever must survive has to be saved
// before the call. The dataset has to be open on the wanted title, because the key comes from its
// current record.
void RecarregaTitulo(dataset::Query &titulo, bool editar)
{
    // Read first, since the record is no longer available once the dataset is closed.
    const QVariant chave = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    if (titulo.State() == dataset::dsEdit || titulo.State() == dataset::dsInsert)
        titulo.Cancel();
    // Cancel ends only the edit in progress; this also drops changes already posted to the cache
    // but not yet written.
    titulo.CancelUpdates();
    titulo.Close();
    PreparaTituloPagar(titulo, chave);
    titulo.Open();
    // If the title no longer exists, the dataset stays open and empty and is not put into edit.
    if (editar && !titulo.IsEmpty())
        titulo.Edit();
}

// Lists the titles of one entry invoice from two links: those that carry the invoice's key
// themselves and those reached through its instalment rows. A title with both links is left out of
// the first half by NOT EXISTS, so it is not listed once for each link.
QString SQLVencimentosNotaEntrada()
{
    // Both halves share this column list, which keeps them matching in number and order as UNION
    // ALL requires. Each half must therefore name the title T and the species E. The open amount
    // is computed for the database's current moment.
    const QString colunas = QStringLiteral(
        "SELECT CASE T.ORIGEM WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN 'Contatos' WHEN 'A' THEN 'Adiantamentos' "
        "       WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN 'Previsões' WHEN 'C' THEN 'Acadêmico' WHEN 'O' THEN 'Conversão' "
        "       WHEN 'L' THEN 'Folha de Pagamento' ELSE '' END ORIGEM, "
        "       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, "
        "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, SYSDATE) VALOR_ABERTO, "
        "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO ");
    // The outer select lets the sort by issue and due date apply to both halves together.
    // SEQUENCIAL_NOTA_ENTRADA appears once in each half and must hold the same invoice in both.
    return QStringLiteral("SELECT /* PRG #7927 */ * FROM (") + colunas
        + QStringLiteral("  FROM KORVA_FIN.TITULO_PAGAR T "
                         "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
                         "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
                         " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                         "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
                         "                      AND V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) "
                         "UNION ALL ")
        + colunas
        + QStringLiteral("  FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                         "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR "
                         "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
                         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) X "
                         " ORDER BY DATA_EMISSAO, DATA_VENCIMENTO");
}

} // namespace korva::payables
