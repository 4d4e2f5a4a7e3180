/*
 * Checks, writes and removes the rows that distribute an item's value over accounts, cost objects
 * and assets. The checks return true to go on; otherwise they show their message themselves and
 * return false, so the caller just stops. Some also fill or clear a field of the line through a
 * reference parameter. Travel expenses are the second source of rows: a search builds a condition,
 * the list offers expenses without a link, and recording them inserts a row and stores its key in
 * the expense. That link takes an expense off the list, and deleting the row puts it back.
 */
#include "items/core/LinhaDistribuicao.h"

#include "items/core/CamposItem.h"
#include "items/core/DialogosNota.h"
#include "payables/core/CustoTituloPagar.h"
#include "payables/core/TituloPagarLista.h"
#include "platform/formats/Numbers.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"

namespace korva::items {

namespace {

db::Params um(const char *nome, const QVariant &valor, db::ParamType tipo = db::ParamType::Float)
{
    // The value is bound with an explicit type even when null, since a null by itself does not
    // carry one; Float is the default because the keys here are numeric.
    return db::Params{}.set(QString::fromLatin1(nome), valor.isNull() ? QVariant() : valor, tipo);
}

// Returns false so that a check can show its message and fail in a single return statement. Here
// erro is used for what is not permitted, and aviso below for data still missing or not fitting.
bool erro(const QString &texto)
{
    core::MessageDlg(texto, core::mtError, core::mbOK);
    return false;
}

bool aviso(const QString &texto)
{
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
    return false;
}

} // namespace

bool VerificaBemLinhaDistribuicao(db::Connection &c, const QVariant &codigoBem, const QVariant &codigoObjetoCusto, QVariant &idBem)
{
    // Cleared first so that a code that is empty or not found does not leave the asset of an
    // earlier choice on the line. When the asset exists but was written off, idBem stays filled
    // although the check fails.
    idBem = QVariant();
    QVariant baixa;
    if (!campoVazio(codigoBem)) {
        // Should several assets share the code, the one with the lowest ID_BEM is taken.
        const db::ResultSet rs = c.query(QStringLiteral("SELECT ID_BEM, DATA_BAIXA FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :C ORDER BY ID_BEM"),
                                         um("C", numeroCampo(codigoBem)));
        if (!rs.isEmpty()) {
            idBem = rs.value(0, 0);
            baixa = rs.value(0, 1);
        }
    }
    // One test covers both an empty code and a code without an asset.
    if (idBem.isNull())
        return aviso(QStringLiteral("É obrigatório a escolha um patrimônio.!"));
    if (!campoVazio(baixa))
        return erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."));
    // The cost object can be tied to another asset than the one on the line, so its write-off is
    // checked separately. A cost object without an asset passes.
    if (!campoVazio(codigoObjetoCusto)) {
        const db::ResultSet rs = c.query(QStringLiteral("SELECT DATA_BAIXA FROM KORVA_FIS.BEM WHERE CODIGO_OBJETO_CUSTO = :O ORDER BY ID_BEM"),
                                         um("O", numeroCampo(codigoObjetoCusto)));
        if (!rs.isEmpty() && !campoVazio(rs.value(0, 0)))
            return erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já foi baixado. Por favor verifique."));
    }
    return true;
}

bool VerificaContaLinhaDistribuicao(db::Connection &c, const ContaLinhaDistribuicao &linha, QVariant &codigoObjetoCusto)
{
    const payables::ContaContabil conta = payables::LeContaContabil(c, linha.codigoEmpenho, linha.codigoEmpresa);
    if (conta.possuiObjetoCusto >= 1) {
        // An account that works with cost objects demands one that is linked to it and still
        // active. An empty cost object fails without a query, because the && stops before it.
        const bool ligado = !campoVazio(codigoObjetoCusto) &&
                            !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X JOIN KORVA_GER.OBJETO_CUSTO O "
                                                    "ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO WHERE X.CODIGO_CONTA_CONTABIL = :C "
                                                    "AND X.CODIGO_OBJETO_CUSTO = :O AND O.ATIVO = 1"),
                                     db::Params{}
                                         .set(QStringLiteral("C"), conta.codigoContaContabil, db::ParamType::Float)
                                         .set(QStringLiteral("O"), numeroCampo(codigoObjetoCusto), db::ParamType::Float))
                                  .isEmpty();
        if (!ligado)
            return erro(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
    }
    // Must come after the link check, which still needs the value. The encontrada test keeps the
    // cost object when the account was not found, where a 0 in possuiCentroCusto would say
    // nothing. The clearing stands even if a later check returns false.
    if (conta.encontrada && conta.possuiCentroCusto == 0)
        codigoObjetoCusto = QVariant();
    // Without a CODIGO_EMPENHO there is no account to validate, so the line passes at this point.
    if (linha.codigoEmpenho.isNull())
        return true;
    bool valida = payables::DestinoPermitido(c, true, linha.codigoEmpenho, linha.codigoEmpresa);
    // The reference is consulted only after the destination itself is permitted; both failures
    // lead to the same message.
    if (valida) {
        ReferenciaNota referencia;
        referencia.tipo = linha.referenciada;
        referencia.sequencialNota = numeroCampo(linha.sequencialNota);
        referencia.codigoMaterial = linha.codigoMaterial.toString();
        // Format 'f' with no decimals writes the code in plain digits: 1234567 becomes "1234567",
        // where the default format would give "1.23457e+06" and match nothing.
        valida = contaNaReferencia(c, referencia, QString::number(numeroCampo(linha.codigoEmpenho), 'f', 0), numeroCampo(linha.codigoEmpresa));
    }
    if (!valida)
        return erro(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
                                   "configurá-la no cadastro de Plano de Contas! "));
    return true;
}

bool VerificaOrdemServicoLinha(const QVariant &numeroOs, const QVariant &quantidadeOs, const QVector<double> &ordensDaNota, const QString &situacaoNota)
{
    // In this invoice state neither the service order nor its quantity is demanded.
    if (situacaoNota == QLatin1String("F"))
        return true;
    if (numeroCampo(numeroOs) == 0)
        return aviso(QStringLiteral("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item!"));
    if (numeroCampo(quantidadeOs) == 0)
        return aviso(QStringLiteral("Atenção! A categoria exige que seja informada a quantidade executada da ordem de serviço na distribuição "
                                    "financeira do item!"));
    // An empty list means there are no orders to compare with, so any number passes. With orders
    // 12 and 15 on the invoice, 15 is accepted and 20 is refused.
    if (!ordensDaNota.isEmpty() && !ordensDaNota.contains(numeroCampo(numeroOs)))
        return aviso(QStringLiteral("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item que esteja "
                                    "relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!"));
    return true;
}

bool ValidaNotaAlmoxarifado(const ItemAlmoxarifado &item, const RecepcaoAlmoxarifado &recepcao)
{
    // A conflict needs a reception, a filled material, the same material on both sides and
    // different warehouses. Material A1 in warehouse 3 against a reception of A1 in warehouse 5 is
    // refused; a reception of B2 says nothing about A1 and passes.
    if (!recepcao.existe || item.codigoMaterial.trimmed().isEmpty() || item.codigoAlmoxarifado == recepcao.codigoAlmoxarifado ||
        item.codigoMaterial != recepcao.codigoMaterial)
        return true;
    // The strings go in through one arg() call, which replaces the markers in a single pass; with
    // chained calls a "%3" inside a warehouse name would be taken for a marker.
    return erro(QStringLiteral("O Almoxarifado: %1 - %2 está Divergente do Almoxarifado %3 - %4 Informado nos Itens da Nota: %5 Série: %6 "
                               "Emitida Dia: %7 Por Favor, Verifique o Almoxarifado!")
                    .arg(QString::number(item.codigoAlmoxarifado, 'f', 0), item.nomeAlmoxarifado, QString::number(recepcao.codigoAlmoxarifado, 'f', 0),
                         recepcao.nomeAlmoxarifado, item.numeroNota, item.serie, item.dataEmissao.toString(QStringLiteral("dd/MM/yyyy"))));
}

RecepcaoNota LeRecepcaoNota(db::Connection &c, double sequencialNota)
{
    RecepcaoNota r;
    const db::ResultSet nota = c.query(QStringLiteral("SELECT NOTA_ENTRADA, SERIE, DATA_EMISSAO, CODIGO_EMPRESA, CODIGO_FORNECEDOR "
                                                      "FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                       um("N", sequencialNota));
    // No invoice gives the default result, and ValidaNotaAlmoxarifado passes as long as
    // recepcao.existe is not set.
    if (nota.isEmpty())
        return r;
    // Converted through an integer so that the number appears in the message without decimals or
    // exponent; null gives no text.
    r.numeroNota = nota.value(0, 0).isNull() ? QString() : QString::number(nota.value(0, 0).toLongLong());
    r.serie = nota.value(0, 1).toString();
    r.dataEmissao = nota.value(0, 2).toDate();
    // A reception does not hold the invoice's key, so it is matched by company, document number,
    // series and the supplier's entity, and its items by material.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT I.CODIGO_MATERIAL, R.CODIGO_ALMOXARIFADO, A.NOME NOME_ALMOXARIFADO "
                       "FROM KORVA_MAT.NOTA_ENTRADA N "
                       "JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                       "JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                       "JOIN KORVA_VEN.RECEPCAO_PRODUTO P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND P.NUMERO_DOCUMENTO = N.NOTA_ENTRADA "
                       "AND P.SERIE = N.SERIE AND P.ID_ENTIDADE = F.ID_ENTIDADE "
                       "JOIN KORVA_VEN.ITEM_RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = P.ID_RECEPCAO_PRODUTO AND R.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                       "JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO "
                       "WHERE N.CODIGO_EMPRESA = :E AND N.CODIGO_FORNECEDOR = :F AND N.NOTA_ENTRADA = :NUM AND N.SERIE = :S "
                       "ORDER BY I.SEQUENCIAL_ITEM_ENTRADA, R.ID_ITEM_RECEPCAO_PRODUTO"),
        db::Params{}
            .set(QStringLiteral("E"), nota.value(0, 3), db::ParamType::Float)
            .set(QStringLiteral("F"), nota.value(0, 4), db::ParamType::Float)
            .set(QStringLiteral("NUM"), nota.value(0, 0), db::ParamType::Float)
            .set(QStringLiteral("S"), r.serie, db::ParamType::String));
    // Only the first row is used: the lowest invoice item that has a reception, then the lowest
    // reception item. The result therefore speaks for one material of the invoice.
    if (!rs.isEmpty())
        r.recepcao = RecepcaoAlmoxarifado{true, rs.value(0, 0).toString(), numeroCampo(rs.value(0, 1)), rs.value(0, 2).toString()};
    return r;
}

void ExcluiLinhaDistribuicao(db::Connection &c, double idLinha)
{
    // Both statements belong together: the expense is released first so that it does not point to
    // a deleted row, and with its link null it shows up again in DespesasViagemNaoDistribuidas.
    // The commit is reached only when both have run.
    db::Transaction t(c);
    const db::Params k = um("K", idLinha);
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VIAGEM_DESPESA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = NULL WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :K"), k);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :K"), k);
    t.commit();
}

double ValorDistribuidoItem(db::Connection &c, double sequencialNota, const QString &codigoMaterial)
{
    // The warehouse is not part of the filter, so the sum covers the material's rows in the whole
    // invoice, whatever warehouse they name. Without rows SUM gives null, which numeroCampo turns
    // into a number.
    return numeroCampo(c.scalar(QStringLiteral("SELECT SUM(VALOR) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                                "AND CODIGO_MATERIAL = :M"),
                                db::Params{}
                                    .set(QStringLiteral("N"), sequencialNota, db::ParamType::Float)
                                    .set(QStringLiteral("M"), codigoMaterial, db::ParamType::String)));
}

double DescontosOutrosItens(db::Connection &c, double sequencialNota, double sequencialItem)
{
    // The item being edited is left out so that the caller can add its current value instead of
    // the stored one.
    return numeroCampo(c.scalar(QStringLiteral("SELECT SUM(VALOR_DESCONTO_ITEM) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                                "AND SEQUENCIAL_ITEM_ENTRADA <> :I"),
                                db::Params{}
                                    .set(QStringLiteral("N"), sequencialNota, db::ParamType::Float)
                                    .set(QStringLiteral("I"), sequencialItem, db::ParamType::Float)));
}

namespace {

// The trailing space lets a WHERE be appended directly. despesaDaLinha reads these columns by
// position, and the list's statement below begins with the same seven, so the order has to change
// in all three places.
const char *kDespesaViagem = "SELECT D.ID_CTE_VIAGEM_DESPESA, D.ID_CTE_VIAGEM, D.ID_BEM, D.CODIGO_CONTA_CONTABIL, D.CODIGO_OBJETO_CUSTO, D.QUANTIDADE, "
                             "D.DESPESA_VALOR FROM KORVA_FIS.CTE_VIAGEM_DESPESA D ";

DespesaViagem despesaDaLinha(const db::ResultSet &rs, int r)
{
    DespesaViagem d;
    d.idDespesa = rs.value(r, 0).toDouble();
    d.idViagem = rs.value(r, 1).toDouble();
    // Asset, account and cost object stay QVariant so that a null remains null when the
    // distribution row is inserted, and does not turn into key 0.
    d.idBem = rs.value(r, 2);
    d.codigoContaContabil = rs.value(r, 3);
    d.codigoObjetoCusto = rs.value(r, 4);
    d.quantidade = numeroCampo(rs.value(r, 5));
    d.valor = numeroCampo(rs.value(r, 6));
    return d;
}

// The column of each search field in the list's statement, and whether it holds a number.
struct ColunaDespesa
{
    const char *coluna;
    bool numero;
};
// The position is the index of the field in CamposPesquisaDespesa, so both lists must keep the
// same order. "Selecionado" is not a column of the tables and is represented by the constant 0:
// searching it for "= 0" matches every expense, "= 1" none.
constexpr ColunaDespesa kColunasDespesa[] = {{"0", true},
                                             {"D.ID_CTE_VIAGEM", true},
                                             {"D.ID_BEM", true},
                                             {"B.DESCRICAO", false},
                                             {"CC.CONTA", false},
                                             {"CC.DESCRICAO", false},
                                             {"D.CODIGO_OBJETO_CUSTO", true},
                                             {"O.DESCRICAO", false},
                                             {"D.DESPESA_VALOR", true}};

} // namespace

const QStringList &CamposPesquisaDespesa()
{
    static const QStringList l = {QStringLiteral("Selecionado"),     QStringLiteral("Viagem"),          QStringLiteral("Cód. Veiculo"),
                                  QStringLiteral("Descrição Veiculo"), QStringLiteral("Conta"),         QStringLiteral("Descrição Conta"),
                                  QStringLiteral("Cód. Obj. Custo"), QStringLiteral("Descrição Objeto Custo"), QStringLiteral("Valor Despesa")};
    return l;
}

const QStringList &OperadoresPesquisaDespesa()
{
    // The first three are pattern searches, recognised by an index below 3 in
    // CondicaoPesquisaDespesa; the others go into the SQL as they are written here. A new pattern
    // operator has to be placed among the first and that limit raised.
    static const QStringList l = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                  QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
    return l;
}

bool CondicaoPesquisaDespesa(int campo, int operador, QString &texto, std::optional<CondicaoDespesa> &condicao)
{
    const QString valor = texto.trimmed();
    // An empty search is valid and removes the condition, so the list then shows all expenses open
    // for distribution.
    if (valor.isEmpty()) {
        condicao.reset();
        return true;
    }
    // An index outside the list is brought to its nearest end: -1 uses the first field, 20 the
    // last.
    const ColunaDespesa &c = kColunasDespesa[qBound(0, campo, int(std::size(kColunasDespesa)) - 1)];
    const QString op = OperadoresPesquisaDespesa().value(operador, OperadoresPesquisaDespesa().first());
    const bool semelhanca = operador < 3;
    CondicaoDespesa out;
    QString alvo = QString::fromLatin1(c.coluna);
    if (c.numero) {
        double numero = 0;
        // On text that is not a number, both texto and condicao are left as they were, so the
        // earlier condition still stands.
        if (!formats::TryStrToFloat(valor, numero))
            return false;
        // The edit gets the number back as it was understood, in the program's own format.
        texto = formats::FloatToStr(numero);
        // A pattern compares the column's text; a comparison compares the numbers.
        if (semelhanca) {
            alvo = QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(alvo);
            // QString::number writes a decimal point whatever the locale, and 15 digits keep
            // amounts such as 1234567.89 free of an exponent.
            out.valor = payables::ValorPesquisa(QString::number(numero, 'g', 15), op, payables::CaixaPesquisa::Identico);
        } else {
            out.valor = numero;
        }
    } else {
        // The column is put in capitals to go with CaixaPesquisa::Maiusculas on the value, so
        // upper and lower case are not told apart.
        alvo = QStringLiteral("UPPER(%1)").arg(alvo);
        out.valor = payables::ValorPesquisa(valor, op, payables::CaixaPesquisa::Maiusculas);
    }
    // Only the column from the table and an operator from the fixed list become SQL; the typed
    // text travels as :PESQUISA. Field 8 with operator 6 and "100" gives " AND D.DESPESA_VALOR >
    // :PESQUISA" with the number 100; field 3 with operator 0 gives " AND UPPER(B.DESCRICAO) LIKE
    // :PESQUISA".
    out.sql = QStringLiteral(" AND ") + alvo + (semelhanca ? QStringLiteral(" LIKE") : QLatin1Char(' ') + op) + QStringLiteral(" :PESQUISA");
    condicao = out;
    return true;
}

QVector<DespesaViagem> DespesasViagemNaoDistribuidas(db::Connection &c, double codigoFornecedor, double codigoEmpresa,
                                                     const std::optional<CondicaoDespesa> &pesquisa)
{
    db::Params p;
    p.set(QStringLiteral("F"), codigoFornecedor, db::ParamType::Float).set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float);
    // Bound only with a condition, since otherwise the statement has no such placeholder.
    // CondicaoPesquisaDespesa leaves a double for comparisons of numbers and other values for
    // text, and the parameter type follows that.
    if (pesquisa)
        p.set(QStringLiteral("PESQUISA"), pesquisa->valor, pesquisa->valor.typeId() == QMetaType::Double ? db::ParamType::Float : db::ParamType::String);
    // The inner join on the account keeps expenses whose account belongs to the company; the left
    // joins keep those without asset or cost object. A search on an asset's description still
    // drops expenses without one, because a null description never matches.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT D.ID_CTE_VIAGEM_DESPESA, D.ID_CTE_VIAGEM, D.ID_BEM, D.CODIGO_CONTA_CONTABIL, D.CODIGO_OBJETO_CUSTO, D.QUANTIDADE, "
                       "D.DESPESA_VALOR, B.DESCRICAO, CC.CONTA, CC.DESCRICAO, O.DESCRICAO FROM KORVA_FIS.CTE_VIAGEM_DESPESA D "
                       "JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = D.CODIGO_CONTA_CONTABIL AND CC.CODIGO_EMPRESA = :E "
                       "LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = D.ID_BEM "
                       "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = D.CODIGO_OBJETO_CUSTO "
                       "WHERE D.CODIGO_FORNECEDOR = :F AND D.ID_OBJETO_CUSTO_ITEM_ENTRADA IS NULL") +
            (pesquisa ? pesquisa->sql : QString()) + QStringLiteral(" ORDER BY D.ID_CTE_VIAGEM, D.ID_CTE_VIAGEM_DESPESA"),
        p);
    QVector<DespesaViagem> out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        DespesaViagem d = despesaDaLinha(rs, r);
        d.descricaoBem = rs.value(r, 7).toString();
        d.conta = rs.value(r, 8).toString();
        d.descricaoConta = rs.value(r, 9).toString();
        d.descricaoObjetoCusto = rs.value(r, 10).toString();
        out << d;
    }
    return out;
}

int GravaDespesasViagem(db::Connection &c, double sequencialNota, const QString &codigoMaterial, double codigoAlmoxarifado,
                        const QVector<double> &despesasEscolhidas)
{
    // One transaction spans the whole selection, so rows and links are committed together after
    // the last expense.
    db::Transaction t(c);
    int gravadas = 0;
    for (double id : despesasEscolhidas) {
        // Each expense is read again with the link still null, as it may have been distributed
        // since the list was shown. This also handles a repeated key: for 5, 5 and 8, with 8
        // already linked, the first 5 is recorded, the second is skipped because the update below
        // has linked it, and the result is 1.
        const db::ResultSet rs = c.query(QString::fromLatin1(kDespesaViagem) +
                                             QStringLiteral("WHERE D.ID_CTE_VIAGEM_DESPESA = :D AND D.ID_OBJETO_CUSTO_ITEM_ENTRADA IS NULL"),
                                         um("D", id));
        if (rs.isEmpty())
            continue;
        const DespesaViagem d = despesaDaLinha(rs, 0);
        // The expense knows its account but the row needs a CODIGO_EMPENHO; when several share the
        // account, the lowest is taken. Without an account, or without a match, the row is
        // inserted with null.
        const QVariant empenho =
            d.codigoContaContabil.isNull()
                ? QVariant()
                : c.scalar(QStringLiteral("SELECT MIN(CODIGO_EMPENHO) FROM KORVA_GER.EMPENHO WHERE CODIGO_CONTA_CONTABIL = :C"), um("C", d.codigoContaContabil));
        // The key is drawn before the insert because the update below needs the same value to link
        // the expense.
        const double chave = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA")));
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                 "CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL) "
                                 "VALUES (:K, :N, :M, :A, :O, :E, :V, :B, :Q)"),
                  db::Params{}
                      .set(QStringLiteral("K"), chave, db::ParamType::Float)
                      .set(QStringLiteral("N"), sequencialNota, db::ParamType::Float)
                      .set(QStringLiteral("M"), codigoMaterial, db::ParamType::String)
                      .set(QStringLiteral("A"), codigoAlmoxarifado, db::ParamType::Float)
                      .set(QStringLiteral("O"), d.codigoObjetoCusto, db::ParamType::Float)
                      .set(QStringLiteral("E"), empenho, db::ParamType::Float)
                      .set(QStringLiteral("V"), d.valor, db::ParamType::Float)
                      .set(QStringLiteral("B"), d.idBem, db::ParamType::Float)
                      .set(QStringLiteral("Q"), d.quantidade, db::ParamType::Float));
        // This link marks the expense as distributed and is the column ExcluiLinhaDistribuicao
        // clears to release it.
        c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VIAGEM_DESPESA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = :K WHERE ID_CTE_VIAGEM_DESPESA = :D"),
                  db::Params{}.set(QStringLiteral("K"), chave, db::ParamType::Float).set(QStringLiteral("D"), d.idDespesa, db::ParamType::Float));
        ++gravadas;
    }
    t.commit();
    return gravadas;
}

void IncluiDistribuicaoTabela(db::Connection &c, double idTabela, double codigoAlmoxarifado, const QString &codigoMaterial, double sequencialNota)
{
    // The block ends with its own COMMIT, which also makes permanent whatever is still pending on
    // this connection. It must not be called in the middle of a transaction that may yet have to
    // be undone.
    c.execute(QStringLiteral("BEGIN\n  korva_ger.pkg_tabela_rateio_item.incluir_distribuicao_entrada(:ID_TABELA_RATEIO, :CODIGO_ALMOXARIFADO, "
                             ":CODIGO_MATERIAL, :SEQUENCIAL_NOTA_ENTRADA);\n  COMMIT;\nEND;"),
              db::Params{}
                  .set(QStringLiteral("ID_TABELA_RATEIO"), idTabela, db::ParamType::Float)
                  .set(QStringLiteral("CODIGO_ALMOXARIFADO"), codigoAlmoxarifado, db::ParamType::Float)
                  .set(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial, db::ParamType::String)
                  .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota, db::ParamType::Float));
}

} // namespace korva::items
