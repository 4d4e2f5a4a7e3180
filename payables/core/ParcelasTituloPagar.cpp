/*
 * Splits a stored payable title into further instalments. Small functions without database access
 * work out dates, numbers and shares, and GeraParcelas calls them for each instalment while doing
 * the database work inside one transaction. Data goes from the source row, read after its lock,
 * through the number and due-date rules into an INSERT ... SELECT that copies the other columns
 * inside the database, and then into the distribution lines. The order in the loop matters: an
 * instalment is inserted before the next is worked out, because the last value may be computed
 * from what the tables already hold.
 */
#include "payables/core/ParcelasTituloPagar.h"

#include "payables/core/Recusa.h"
#include "payables/core/TituloPagarValores.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Rounding.h"

namespace korva::payables {

using db::Params;
using db::ParamType;

// The day is set aside while the months are added and put back afterwards, so the month-end rule
// is decided here and not by QDate. 30/04 plus 1 gives 31/05, because 30 is April's last day,
// while 15/04 plus 1 gives 15/05. An invalid `data` gives an invalid date.
QDate AdicionaMeses(const QDate &data, int meses)
{
    if (!data.isValid())
        return {};
    // Counting from day 1 works because that day exists in each month, so addMonths has nothing to
    // shorten.
    const QDate primeiro = QDate(data.year(), data.month(), 1).addMonths(meses);
    const int ultimo = primeiro.daysInMonth();
    const bool fimDoMes = data.day() == data.daysInMonth();
    // The minimum handles a day that is not a month end but does not exist in the target:
    // 30/01/2023 plus 1 compares 30 with 28 and gives 28/02/2023.
    return QDate(primeiro.year(), primeiro.month(), fimDoMes ? ultimo : std::min(data.day(), ultimo));
}

// Each date is counted from `inicio`, not from the previous instalment, so a short month does not
// shift the ones after it: from 30/01/2023 the first is 28/02 and the second 30/03, where chaining
// from 28/02 would give 31/03.
QDate VencimentoParcela(PrazoParcela prazo, const QDate &inicio, int parcela, int dias, int diaFixo)
{
    switch (prazo) {
    case PrazoParcela::DataFixa:
        return inicio;
    case PrazoParcela::DiaFixo: {
        const QDate mes = AdicionaMeses(inicio, parcela);
        // A day outside 1 to 31 counts as not given. An invalid start also leaves here, before its
        // year and month are used to build a date.
        if (diaFixo < 1 || diaFixo > 31 || !mes.isValid())
            return mes;
        // Only the month and year of `mes` count now. A start of 20/01 with day 5 gives 05/02 for
        // instalment 1, and day 31 falls on 30 in April.
        return QDate(mes.year(), mes.month(), std::min(diaFixo, mes.daysInMonth()));
    }
    case PrazoParcela::ProjecaoDias:
        // The product is widened to qint64 first, so a large count times a large interval does not
        // overflow int.
        return inicio.addDays(qint64(parcela) * dias);
    }
    // Reached only with a value outside the three enumerators, such as one cast from an integer;
    // the result is an invalid date.
    return {};
}

// "123/2-A/B" is searched as "123-2-A-B" and gives prefix "123", instalment "2" and suffix "A/B".
// Without a separator the instalment stays empty, which PrimeiraParcelaNova relies on.
NumeroParcelado DecompoeNumeroTitulo(const QString &numero)
{
    QString n = numero;
    // One character replaces one character, so positions found in `n` are also valid in `numero`.
    n.replace(QLatin1Char('/'), QLatin1Char('-'));
    const qsizetype primeiro = n.indexOf(QLatin1Char('-'));
    if (primeiro < 0)
        return {n.trimmed(), QString(), QString()};
    NumeroParcelado out;
    out.prefixo = n.left(primeiro);
    const qsizetype segundo = n.indexOf(QLatin1Char('-'), primeiro + 1);
    if (segundo < 0) {
        out.parcela = n.mid(primeiro + 1).trimmed();
    } else {
        out.parcela = n.mid(primeiro + 1, segundo - primeiro - 1).trimmed();
        // Cut from `numero` and not from `n`, so that separators inside the suffix keep the form
        // in which they were stored.
        out.sufixo = numero.mid(segundo + 1);
    }
    return out;
}

// "123" leads to 2, "123-2" to 3 and "123-A" to 1.
int PrimeiraParcelaNova(const NumeroParcelado &numero)
{
    if (numero.parcela.isEmpty())
        return 2; // the source is the first instalment
    bool ok = false;
    const int parcela = numero.parcela.toInt(&ok);
    return ok ? parcela + 1 : 1;
}

// Joins the parts in one fixed form whatever separators the source used: "123/2-A" with instalment
// 3 becomes "123-3/A". The duplicate check in GeraParcelas compares this exact text.
QString NumeroParcela(const NumeroParcelado &numero, int parcela)
{
    QString out = numero.prefixo + QLatin1Char('-') + QString::number(parcela);
    if (!numero.sufixo.isEmpty())
        out += QLatin1Char('/') + numero.sufixo;
    return out;
}

// Three lines of 100 spread over 100 give 33.33, 33.33 and, from 100 - 66.66, 33.34. The result
// has the same length and order as `linhas`, which GeraParcelas needs to match shares with row
// keys.
QList<double> RateiaLinhas(const QList<double> &linhas, double valor)
{
    double soma = 0;
    for (double l : linhas)
        soma += l;
    // Sums are compared as formatted text, so binary noise in the doubles does not count as a
    // difference. A sum that formats as zero must leave here, before it becomes the divisor below.
    if (linhas.isEmpty() || FormataValorRateio(soma) == FormataValorRateio(valor) || FormataValorRateio(soma) == FormataValorRateio(0))
        return linhas;
    QList<double> out;
    double distribuido = 0;
    // Stops before the last line. With a single line the loop does not run and that line takes the
    // whole of `valor`.
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
        const double parte = formats::RoundHalfAwayFromZero(linhas[i] * valor / soma, 2);
        out << parte;
        distribuido += parte;
    }
    // Rounded again because subtracting doubles can leave a residue far below one cent.
    out << formats::RoundHalfAwayFromZero(valor - distribuido, 2);
    return out;
}

namespace {

// Being [[noreturn]], it lets callers carry on without a return after a refusal; internal::recusa
// must therefore never come back.
[[noreturn]] void recusa(const QString &texto, core::TMsgDlgType tipo = core::mtError)
{
    internal::recusa(texto, tipo);
}

// The columns an instalment takes from its source as they are. The boleto's own data (free field,
// our number, due-date factor, general check digit) belongs to one boleto and is not copied, so that
// the same boleto cannot be paid twice.
const char *const kCopiadas[] = {
    "CODIGO_EMPENHO", "CODIGO_FORNECEDOR", "MULTA", "MORA_DIARIA", "DESCONTO", "TIPO_DESCONTO", "DATA_DESCONTO",
    "SEQUENCIAL_ESPECIE_TITULO", "ABATIMENTO", "DESPESAS", "CODIGO_EMPRESA", "CODIGO_INDICE", "NUMERO_TITULO_BANCO",
    "CODIGO_OBJETO_CUSTO", "CODIGO_BANCO", "DESCONTO_DIARIO", "SEQUENCIAL_NOTA_ENTRADA", "JUROS_MULTA", "JUROS_MORA",
    "ID_CONTRATO", "VALOR_JUROS", "OBSERVACAO", "MODALIDADE_PAGAMENTO", "CODIGO_AGENCIA_FORNECEDOR",
    "DIGITO_AGENCIA_FORNECEDOR", "CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
    "TIPO_DOCUMENTO", "FINALIDADE_DOC", "TIPO_CONTA", "INSTRUCAO", "CARTEIRA"};

// One pass over kCopiadas builds both the column list and the SELECT list, so the two stay in the
// same order. A column added to that array is copied without further change here, as long as the
// fixed part does not already set it.
QString sqlInsereParcela()
{
    QString colunas, copiadas;
    for (const char *col : kCopiadas) {
        colunas += QStringLiteral(", ") + QLatin1String(col);
        copiadas += QStringLiteral(", ") + QLatin1String(col);
    }
    // DATA_EMISSAO and CODIGO_EMPRESA_LOCAL fall back to the source's values when their parameters
    // are null, which is how an ordinary instalment differs from a forecast. UID and USER are
    // those of the database session.
    return QStringLiteral("INSERT /*PRG#6123*/ INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, DATA_VENCIMENTO_ORIGINAL, "
                          "DATA_VENCIMENTO, VALOR, ORIGEM, DATA_EMISSAO, CODIGO_EMPRESA_LOCAL, CODIGO_USUARIO, USUARIO_CRIACAO")
        + colunas
        + QStringLiteral(") SELECT :NOVO, :NUMERO, :VENCIMENTO, :VENCIMENTO, :VALOR, :ORIGEM, COALESCE(:DATA_EMISSAO, DATA_EMISSAO), "
                         "COALESCE(:CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA_LOCAL), UID, USER")
        + copiadas + QStringLiteral(" FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL");
}

} // namespace

// `quantidade` counts the new rows; the source title keeps its number and value. Input is checked
// before the transaction starts, so those refusals hold no locks.
ParcelasGeradas GeraParcelas(db::Connection &c, const PedidoParcelas &pedido)
{
    if (pedido.quantidade < 1)
        recusa(QStringLiteral("Digite a quantidade de parcelas !"));
    if (pedido.previsao) {
        if (pedido.empresaLocal.isNull() || pedido.empresaLocal.toString().trimmed().isEmpty())
            recusa(QStringLiteral("É necessário informar a Empresa Local!  "));
        if (!pedido.emissao.isValid())
            recusa(QStringLiteral("É necessário informar data de Emissão!  "));
    }
    const double chaveOrigem = pedido.origem.toDouble();
    // Two clerks splitting one title (or two titles of one invoice) at once would both count the same
    // numbers as free and both fit their instalments into the same invoice total: the invoice's row and
    // then the title's are taken first, so the second waits for the first and then reads what it wrote.
    db::Transaction tx(c);
    const Params chave = Params{}.set(QStringLiteral("S"), chaveOrigem, ParamType::Float);
    // Read ahead of the locks because it tells which invoice row to take. A title without an
    // invoice locks only its own row.
    const QVariant notaOrigem =
        c.scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :S"), chave);
    if (!notaOrigem.isNull())
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_NOTA_ENTRADA = SEQUENCIAL_NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                  Params{}.set(QStringLiteral("N"), notaOrigem.toDouble(), ParamType::Float));
    c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO = NUMERO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :S"), chave);
    const db::ResultSet origem = c.query(QStringLiteral("SELECT NUMERO_TITULO, VALOR, ORIGEM, CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO, "
                                                        "CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR "
                                                        "WHERE SEQUENCIAL_TITULO_PAGAR = :S"),
                                         Params{}.set(QStringLiteral("S"), chaveOrigem, ParamType::Float));
    if (origem.isEmpty())
        throw core::Exception(QStringLiteral("O título %1 não está gravado.").arg(pedido.origem.toString()));
    // A forecast gets origin "P"; otherwise the source's letter is carried over.
    const QString origemLetra = pedido.previsao ? QStringLiteral("P") : origem.value(0, 2).toString();
    const QVariant nota = origem.value(0, 6);
    const NumeroParcelado numero = DecompoeNumeroTitulo(origem.value(0, 0).toString());
    const int primeira = PrimeiraParcelaNova(numero);

    QList<QVariant> idsLinhas;
    QList<double> linhas;
    // The fixed order decides which line is last and so takes the rounding cents. `idsLinhas` and
    // `linhas` share one index, used again when the shares are written.
    const db::ResultSet custo = c.query(QStringLiteral("SELECT ID_CUSTO_TITULO_PAGAR, VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
                                                       "WHERE SEQUENCIAL_TITULO_PAGAR = :S ORDER BY ID_CUSTO_TITULO_PAGAR"),
                                        Params{}.set(QStringLiteral("S"), chaveOrigem, ParamType::Float));
    for (int i = 0; i < custo.rowCount(); ++i) {
        idsLinhas << custo.value(i, 0);
        linhas << custo.value(i, 1).toDouble();
    }

    ParcelasGeradas geradas;
    // Each instalment takes the source's full value; only the invoice rule for the last one
    // replaces it.
    double valor = origem.value(0, 1).toDouble();
    for (int i = 1; i <= pedido.quantidade; ++i) {
        const QDate vencimento = VencimentoParcela(pedido.prazo, pedido.inicio, i, pedido.dias, pedido.diaFixo);
        // The sum covers the source title and the instalments this loop has already inserted. For
        // an invoice of 1000.01, a source of 250 and three instalments, the third finds 750 and
        // takes 250.01.
        if (!pedido.previsao && i == pedido.quantidade && !nota.isNull()) {
            const db::ResultSet resto = c.query(
                QStringLiteral("SELECT /*PRG#6123*/ N.VALOR_TOTAL - SUM(COALESCE(T.VALOR, 0)) VALOR_ULTIMAPARCELA "
                               "  FROM KORVA_MAT.NOTA_ENTRADA N "
                               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                               " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                               " GROUP BY N.VALOR_TOTAL"),
                Params{}.set(QStringLiteral("NOTA"), nota.toDouble(), ParamType::Float));
            // No row or a null invoice total keeps the source's value.
            if (!resto.isEmpty() && !resto.value(0, 0).isNull()) {
                const double r = formats::RoundHalfAwayFromZero(resto.value(0, 0).toDouble(), 2);
                // An invoice of 1000 with a source of 500 and two instalments already sums to 1000
                // at the second, so `r` is 0 and the run is refused, the first insert included.
                if (r <= 0)
                    recusa(QStringLiteral("Operação não permitida! As parcelas ultrapassam o valor total da nota de entrada. "
                                          "Por favor verifique a quantidade de parcelas."),
                           core::mtWarning);
                valor = r;
            }
        }
        const QString novoNumero = NumeroParcela(numero, primeira + i - 1);
        const QVariant existentes = c.scalar(QStringLiteral("select /*PRG#6123*/ count(1) contador "
                                                            "from   korva_fin.titulo_pagar "
                                                            "where  numero_titulo             = :numero "
                                                            "and    codigo_empresa            = :empresa "
                                                            "and    sequencial_especie_titulo = :especie "
                                                            "and    codigo_fornecedor = :fornecedor"),
                                             Params{}
                                                 .set(QStringLiteral("numero"), novoNumero, ParamType::String)
                                                 .set(QStringLiteral("empresa"), origem.value(0, 3))
                                                 .set(QStringLiteral("especie"), origem.value(0, 4))
                                                 .set(QStringLiteral("fornecedor"), origem.value(0, 5)));
        if (existentes.toInt() > 0)
            recusa(QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!"),
                   core::mtWarning);
        // The key is drawn before the insert because the distribution lines and the returned lists
        // need it too.
        const qint64 novo = c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR"));
        Params p;
        p.set(QStringLiteral("NOVO"), double(novo), ParamType::Float);
        p.set(QStringLiteral("NUMERO"), novoNumero, ParamType::String);
        p.set(QStringLiteral("VENCIMENTO"), vencimento.startOfDay(), ParamType::DateTime);
        p.set(QStringLiteral("VALOR"), valor, ParamType::Float);
        p.set(QStringLiteral("ORIGEM"), origemLetra, ParamType::String);
        p.set(QStringLiteral("DATA_EMISSAO"), pedido.previsao ? QVariant(pedido.emissao.startOfDay()) : QVariant(), ParamType::DateTime);
        p.set(QStringLiteral("CODIGO_EMPRESA_LOCAL"), pedido.previsao ? QVariant(pedido.empresaLocal.toDouble()) : QVariant(), ParamType::Float);
        p.set(QStringLiteral("SEQUENCIAL"), chaveOrigem, ParamType::Float);
        c.execute(sqlInsereParcela(), p);

        // Uses this instalment's own value, so the last one's lines follow the invoice remainder.
        const QList<double> copia = RateiaLinhas(linhas, valor);
        for (qsizetype l = 0; l < copia.size(); ++l) {
            // Account, cost object, origin and history come from the source line `:LINHA`; only
            // the keys and the value are new.
            c.execute(QStringLiteral("INSERT /*PRG#6123*/ INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                                     "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) "
                                     "SELECT :ID, :NOVO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, :VALOR "
                                     "  FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :LINHA"),
                      Params{}
                          .set(QStringLiteral("ID"), double(c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR"))), ParamType::Float)
                          .set(QStringLiteral("NOVO"), double(novo), ParamType::Float)
                          .set(QStringLiteral("VALOR"), copia[l], ParamType::Float)
                          .set(QStringLiteral("LINHA"), idsLinhas[l].toDouble(), ParamType::Float));
        }
        geradas.chaves << novo;
        geradas.numeros << novoNumero;
        geradas.valores << valor;
        geradas.vencimentos << vencimento;
    }
    tx.commit();
    return geradas;
}

} // namespace korva::payables
