/*
 * Relates other documents (entry invoices, output invoices, CT-e and producers' invoices) to an
 * entry invoice, and supplies the look-ups and field fills for entering them. A document travels
 * as a LinhaDocumento, a map keyed by column name: the pesquisa functions give SQL with its
 * parameters, the preenche functions copy a found document into the map, and
 * gravaDocumentoReferenciado checks the map by the invoice's document type and stores it in one
 * transaction. Several SQL conditions are constants shared by a look-up and its matching check, so
 * both keep to the same rule. A refusal during storing is thrown as RecusaDocumento, while the
 * fills report failure by false or by a message.
 */
#include "items/core/DocumentosReferenciados.h"

#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace korva::items {

using db::Params;

namespace {

// The one column list behind both writing and reading: insere builds its column names and binds
// from it and documentosDaNota selects it. Map fields that are not listed, such as
// CLIENTE_FORNECEDOR, DESCRICAO_NOTA and DESC_PROPRIEDADE_RURAL, serve display and are dropped on
// storing. The names go straight into the SQL text, so an entry added here must be a column of the
// table.
const QStringList &colunasGravadas()
{
    static const QStringList c = {
        QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("TIPO"),
        QStringLiteral("NOTA_ENTRADA_RELACIONADA"),   QStringLiteral("NOTA_SAIDA_RELACIONADA"),  QStringLiteral("SEQUENCIAL_ROMANEIO"),
        QStringLiteral("ID_NOTA_FISCAL_PRODUTOR"),    QStringLiteral("ID_RECEBIMENTO_GADO"),     QStringLiteral("ID_CTE"),
        QStringLiteral("CODIGO_FORNECEDOR"),          QStringLiteral("NUMERO_DOCUMENTO"),        QStringLiteral("SERIE"),
        QStringLiteral("ESPECIE"),                    QStringLiteral("CHAVE_ACESSO"),            QStringLiteral("DATA_EMISSAO"),
        QStringLiteral("DATA_ENTRADA"),               QStringLiteral("VALOR_TOTAL"),             QStringLiteral("VALOR_FRETE"),
        QStringLiteral("VALOR_RATEIO"),               QStringLiteral("CODIGO_ENTIDADE"),         QStringLiteral("NP_ID_ENTIDADE"),
        QStringLiteral("NP_ID_PROPRIEDADE_RURAL"),    QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL"),
    };
    return c;
}

// Null, blank and 0 count alike as "not given", because a key of 0 means no key. The zero test
// compares text: a numeric 0 turns into "0" and is empty, while a typed "0.00" or "00" is not.
bool vazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() || (v.canConvert<double>() && v.toString().trimmed() == QLatin1String("0"));
}

// A column the map lacks reads as empty text, so callers can test the result without asking first
// whether the column is there. Unlike vazio, a "0" counts as text here.
QString texto(const LinhaDocumento &l, const char *coluna)
{
    return l.value(QString::fromLatin1(coluna)).toString().trimmed();
}

// A blank text binds as null: "not given".
QVariant ouNulo(const QString &t)
{
    // The searches below use conditions of the form (:SER IS NULL OR ...), which drop out only on
    // a null. A blank bound as text would instead look for documents whose field is blank.
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
}

// Raises the refusal with the text for the user. The code after a call relies on it not returning:
// it goes on as if the check had passed.
[[noreturn]] void recusa(const QString &mensagem)
{
    throw RecusaDocumento{mensagem};
}

// The CT-e the invoice's partner (:E) takes part in, authorised and not referenced by another invoice (:N).
const char *const CteDoParceiro = "C.SITUACAO = 'A' AND :E IN (C.ID_ENTIDADE_EMITENTE, C.ID_ENTIDADE_REMETENTE, "
                                  "C.ID_ENTIDADE_DESTINATARIO, C.ID_ENTIDADE_TOMADOR, C.ID_ENTIDADE_EXPEDIDOR) "
                                  "AND (COALESCE(C.SEQUENCIAL_NOTA_ENTRADA, 0) = :N OR NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D "
                                  "     WHERE D.ID_CTE = C.ID_CTE AND D.SEQUENCIAL_NOTA_ENTRADA <> :N))";

// The shipping list R carried by a carrier whose entity is the invoice's supplier (:F), or holding an output
// invoice to a customer whose entity is that supplier (the customer code itself when it has no supplier).
const char *const RomaneioDoFornecedor =
    "(EXISTS (SELECT 1 FROM KORVA_VEN.TRANSPORTADORA T JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = T.ID_ENTIDADE "
    "         WHERE T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA AND F.CODIGO_FORNECEDOR = :F)"
    " OR EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA S JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = S.CODIGO_CLIENTE "
    "            LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CL.ID_ENTIDADE "
    "            WHERE S.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND (F.CODIGO_FORNECEDOR = :F OR "
    "                  (F.CODIGO_FORNECEDOR IS NULL AND CL.CODIGO_CLIENTE = :F))))";

// The output invoice S of the shipping list :ROM or of a list it is master of (:QR = 1), or, without a list
// (:QR = 0), carried by the invoice's supplier (:F) as carrier or sent to a customer that is the supplier.
const char *const SaidaDoRomaneioOuFornecedor =
    "((:QR = 1 AND S.SEQUENCIAL_ROMANEIO IN (SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R "
    "                                        WHERE R.SEQUENCIAL_ROMANEIO = :ROM OR R.SEQUENCIAL_ROMANEIO_MESTRE = :ROM))"
    " OR (:QR = 0 AND (EXISTS (SELECT 1 FROM KORVA_VEN.ROMANEIO R JOIN KORVA_VEN.TRANSPORTADORA T "
    "                          ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
    "                          JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = T.ID_ENTIDADE "
    "                          WHERE R.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO AND F.CODIGO_FORNECEDOR = :F)"
    "   OR EXISTS (SELECT 1 FROM KORVA_FIN.CLIENTE CL LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CL.ID_ENTIDADE "
    "              WHERE CL.CODIGO_CLIENTE = S.CODIGO_CLIENTE AND (F.CODIGO_FORNECEDOR = :F OR "
    "                    (F.CODIGO_FORNECEDOR IS NULL AND CL.CODIGO_CLIENTE = :F))))))";

// The parameters that SaidaDoRomaneioOuFornecedor reads. :QR picks its branch: list 120 gives QR =
// 1 and ROM = 120, while no list gives QR = 0 and ROM = 0 and selects by supplier. :ROM is bound
// in both cases because the SQL names it in both; callers add their own further parameters.
Params paramsSaida(const NotaReferenciadora &nota, const QVariant &romaneio)
{
    const bool comLista = !vazio(romaneio);
    return {{QStringLiteral("QR"), comLista ? 1 : 0},
            {QStringLiteral("ROM"), comLista ? romaneio.toDouble() : 0.0},
            {QStringLiteral("F"), nota.codigoFornecedor}};
}

// The producers: entities related to the entity type of code 5.
const char *const EhPecuarista = "EXISTS (SELECT 1 FROM KORVA_VEN.RELACIONAMENTO_ENTIDADE RE JOIN KORVA_VEN.TIPO_ENTIDADE TE "
                                 "ON TE.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE WHERE RE.ID_ENTIDADE = E.ID_ENTIDADE AND TE.CODIGO_TIPO_ENTIDADE = 5)";

// The second line of the "more than one found" messages of the entry and the output invoice
// search. It holds accented UTF-8 text and is therefore read with fromUtf8, whereas the SQL
// constants are read with fromLatin1 and must stay plain ASCII.
const char *const MaisDeUmaLinha2 = "Por favor, localize a nota desejada pelo botão de pesquisa!";

// The partner entity of the invoice: its supplier's, else its customer's.
QVariant entidadeParceiro(db::Connection &c, const NotaReferenciadora &nota)
{
    // A supplier takes precedence, so the customer is looked at only when the invoice has no
    // supplier code above 0.
    if (nota.codigoFornecedor > 0)
        return c.scalar(QStringLiteral("SELECT ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :C"),
                        {{QStringLiteral("C"), nota.codigoFornecedor}});
    if (nota.codigoCliente > 0)
        return c.scalar(QStringLiteral("SELECT ID_ENTIDADE FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"), {{QStringLiteral("C"), nota.codigoCliente}});
    // With neither partner the entity is null. Bound as :E in CteDoParceiro, a null matches none
    // of the CT-e's parties, so such an invoice finds no CT-e.
    return {};
}

// Another stored row of the invoice (not the row `proprio` being changed) already relates the document.
bool jaRelacionado(db::Connection &c, double nota, const char *coluna, const QVariant &chave, const QVariant &proprio)
{
    // The column name is placed in the SQL text itself, so it must be a fixed name from the code;
    // the key is bound. `proprio` must not be null: a comparison with null is true for no row, and
    // duplicates would go unseen. Callers pass -1 when there is no own row.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND %1 = :K "
                                   "AND ID_NOTA_ENTRADA_DOCUMENTOS <> :ID")
                        .arg(QLatin1String(coluna)),
                    {{QStringLiteral("N"), nota}, {QStringLiteral("K"), chave}, {QStringLiteral("ID"), proprio}})
               .toInt() > 0;
}

// Whether the invoice's category lets an output invoice be related by more than one entry invoice.
// Only a flag of 1 says so; a null flag or an unknown category converts to 0, and
// gravaDocumentoReferenciado then treats the output invoices as exclusive.
bool permiteRomaneio(db::Connection &c, const NotaReferenciadora &nota)
{
    return c.scalar(QStringLiteral("SELECT PERMITE_RELACIONAR_ROMANEIO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                    {{QStringLiteral("C"), nota.categoria}})
               .toInt() == 1;
}

// Another entry invoice that already relates the output invoice `saida`: its number, none when free.
QVariant outraNotaComSaida(db::Connection &c, const NotaReferenciadora &nota, const QVariant &saida)
{
    // Counts a relation from an entry invoice of whatever category, unlike freteComSaida, which
    // looks at freight categories. When several invoices relate the output invoice, the first row
    // returned supplies the number shown in the refusal.
    const db::ResultSet r = c.query(QStringLiteral("SELECT N.NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D "
                                                   "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA "
                                                   "WHERE D.NOTA_SAIDA_RELACIONADA = :S AND D.SEQUENCIAL_NOTA_ENTRADA <> :N"),
                                    {{QStringLiteral("S"), saida}, {QStringLiteral("N"), nota.sequencial}});
    return r.isEmpty() ? QVariant() : r.value(0, 0);
}

// The freight document (an invoice of a freight category) that already relates the output invoice `saida`,
// as "ESPECIE-NOTA_ENTRADA-SERIE do dia DATA_ENTRADA"; empty when there is none.
QString freteComSaida(db::Connection &c, const NotaReferenciadora &nota, const QVariant &saida)
{
    // The order by key makes the document named in the message the same one on each call when
    // several freight documents relate the invoice.
    const db::ResultSet r = c.query(QStringLiteral("SELECT N.ESPECIE, N.NOTA_ENTRADA, N.SERIE, N.DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D "
                                                   "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA "
                                                   "JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                                                   "WHERE D.NOTA_SAIDA_RELACIONADA = :S AND D.TIPO = 'S' AND CN.FRETE = 1 AND D.SEQUENCIAL_NOTA_ENTRADA <> :N "
                                                   "ORDER BY N.SEQUENCIAL_NOTA_ENTRADA"),
                                    {{QStringLiteral("S"), saida}, {QStringLiteral("N"), nota.sequencial}});
    if (r.isEmpty())
        return {};
    QDate dia = r.value(0, 3).toDate();
    // A value that does not convert to a date directly is read as a date-time and cut to its day.
    if (!dia.isValid())
        dia = r.value(0, 3).toDateTime().date();
    return QStringLiteral("%1-%2-%3 do dia %4")
        .arg(r.value(0, 0).toString(), r.value(0, 1).toString(), r.value(0, 2).toString(), dia.toString(QStringLiteral("dd/MM/yyyy")));
}

// Finds the output invoice for a typed number, narrowed by whichever of shipping list, series and
// species the line gives. The result is the invoice's key, or null with the reason in `mensagem`,
// which the caller turns into a refusal.
QVariant chaveSaida(db::Connection &c, const NotaReferenciadora &nota, const LinhaDocumento &l, QString &mensagem)
{
    Params p{{QStringLiteral("NUM"), texto(l, "NUMERO_DOCUMENTO")},
             {QStringLiteral("ROM"), vazio(l.value(QStringLiteral("SEQUENCIAL_ROMANEIO"))) ? QVariant() : l.value(QStringLiteral("SEQUENCIAL_ROMANEIO"))},
             {QStringLiteral("SER"), ouNulo(texto(l, "SERIE"))},
             {QStringLiteral("ESP"), ouNulo(texto(l, "ESPECIE"))}};
    // The number is compared as text, so typed letters simply find nothing instead of failing in a
    // numeric conversion. Typed leading zeros count: "0123" does not find invoice 123.
    const db::ResultSet r = c.query(QStringLiteral("SELECT S.SEQUENCIAL_NOTA_SAIDA, S.SITUACAO FROM KORVA_MAT.NOTA_SAIDA S "
                                                   "WHERE CAST(S.NOTA_SAIDA AS VARCHAR(20)) = :NUM "
                                                   "AND (:ROM IS NULL OR S.SEQUENCIAL_ROMANEIO = :ROM) "
                                                   "AND (:SER IS NULL OR S.SERIE = :SER) AND (:ESP IS NULL OR S.ESPECIE = :ESP)"),
                                    p);
    if (r.isEmpty()) {
        mensagem = QStringLiteral("A nota de saída informada não foi localizada. Por favor, verifique os dados!");
        return {};
    }
    // Number 100 issued in series 1 and again in series 2 is ambiguous until the line gives the
    // series. The count comes before the status test, so a cancelled invoice with the same data
    // also makes the search ambiguous.
    if (r.rowCount() > 1) {
        mensagem = QStringLiteral("Existe mais de uma nota de saída cadastrada com os parametros informados. ") + QLatin1Char('\n') +
                   QString::fromUtf8(MaisDeUmaLinha2);
        return {};
    }
    const QString situacao = r.value(0, 1).toString();
    // Statuses C and R are the cancelled and denied invoices of the message. They are refused here
    // by name so that the user learns why; the look-ups leave them out of their lists instead.
    if (situacao == QLatin1String("C") || situacao == QLatin1String("R")) {
        mensagem = QStringLiteral("Operação não permitida! Nota Fiscal Cancelada ou Denegada!");
        return {};
    }
    Q_UNUSED(nota);
    return r.value(0, 0);
}

// Writes the line as one row. Names and binds run through the same list in the same order, and
// columns the map lacks go in as null. The caller must have set ID_NOTA_ENTRADA_DOCUMENTOS and
// SEQUENCIAL_NOTA_ENTRADA beforehand, since neither is generated here.
void insere(db::Connection &c, const LinhaDocumento &l)
{
    QStringList marcas;
    Params p;
    for (const QString &coluna : colunasGravadas()) {
        marcas << QLatin1Char(':') + coluna;
        QVariant v = l.value(coluna);
        // Keys of related invoices: 0 is stored as empty.
        if ((coluna == QLatin1String("NOTA_ENTRADA_RELACIONADA") || coluna == QLatin1String("NOTA_SAIDA_RELACIONADA")) && vazio(v))
            v = QVariant();
        // The type test leaves numbers and dates alone. Outside the two keys above, a text of
        // blanks is not empty here and is stored as it stands.
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
        p.set(coluna, v);
    }
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (%1) VALUES (%2)").arg(colunasGravadas().join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
              p);
}

// An amount for a message: at most 15 significant digits, a decimal comma, no thousands separator
// and no trailing zeros. 1234.50 gives "1234,5", and the binary sum of 0.1 and 0.2 gives "0,3"
// because the 15 digits cut off its tail.
QString numeroCurto(double v)
{
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// What is left of the invoice's total to apportion over its referenced documents. A total of 1000
// with shares of 300 and 250 leaves 450. The left join keeps an invoice without documents in the
// result, so its full total is pending; an unknown invoice and one apportioned beyond its total
// both give 0.
double retornaValorPendenteRel(db::Connection &c, double sequencialNota)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT NE.VALOR_TOTAL - SUM(COALESCE(T.VALOR_RATEIO, 0)) VALOR_RATEIO FROM KORVA_MAT.NOTA_ENTRADA NE "
                                                   "LEFT JOIN KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS T ON T.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
                                                   "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :N GROUP BY NE.VALOR_TOTAL"),
                                    {{QStringLiteral("N"), sequencialNota}});
    if (r.isEmpty())
        return 0;
    const double pendente = r.value(0, 0).toDouble();
    return pendente > 0 ? pendente : 0;
}

// Refuses a share that, with those of the invoice's other rows, goes over the total. The row being
// changed is left out so that its old share is not added to its new one: with a total of 100 and
// others of 60, raising a row from 30 to 40 passes and 40.01 does not. A null `idLinha` becomes
// -1, because a comparison with null would leave out the other rows too.
void validaValorRateioDocRel(db::Connection &c, double sequencialNota, const QVariant &idLinha, double valorRateio, double valorTotal)
{
    const double outras = c.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(VALOR_RATEIO, 0)), 0) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS "
                                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ID_NOTA_ENTRADA_DOCUMENTOS <> :ID"),
                                   {{QStringLiteral("N"), sequencialNota}, {QStringLiteral("ID"), idLinha.isNull() ? QVariant(-1) : idLinha}})
                              .toDouble();
    // Shares are cents: compare in cents so that 0.1 + 0.2 does not pass 0.30.
    const double soma = outras + valorRateio;
    if (std::llround(valorTotal * 100) < std::llround(soma * 100))
        throw RecusaDocumento{QStringLiteral("Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ ") + numeroCurto(soma) +
                              QStringLiteral(" ultrapassou o valor da nota Fiscal R$ ") + numeroCurto(valorTotal) + QStringLiteral("! Por Favor Verifique!")};
}

// Finds an entry invoice by its typed number, narrowed by the partner's CGC, the series and the
// species where given. The CGC may be the supplier's or the customer's, and both are left-joined
// because an invoice need not have the two. A failure gives a null key and its message; on success
// `mensagem` is left as it was.
QVariant buscaNotaEntrada(db::Connection &c, const NotaReferenciadora &nota, const QString &cgc, const QString &numero, const QString &serie,
                          const QString &especie, QString *mensagem)
{
    const Params p{{QStringLiteral("CGC"), ouNulo(cgc)}, {QStringLiteral("NUM"), numero.trimmed()}, {QStringLiteral("SER"), ouNulo(serie)},
                   {QStringLiteral("ESP"), ouNulo(especie)}};
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.SITUACAO FROM KORVA_MAT.NOTA_ENTRADA N "
                       "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                       "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                       "WHERE CAST(N.NOTA_ENTRADA AS VARCHAR(20)) = :NUM AND (:SER IS NULL OR N.SERIE = :SER) AND (:ESP IS NULL OR N.ESPECIE = :ESP) "
                       "AND (:CGC IS NULL OR F.CGC = :CGC OR CL.CGC = :CGC)"),
        p);
    // Lets each failure below be a single return: it stores the text when the caller passed
    // somewhere to put it, and gives back the null key.
    const auto diz = [&](const QString &m) {
        if (mensagem)
            *mensagem = m;
        return QVariant();
    };
    if (r.isEmpty())
        return diz(QStringLiteral("A nota de entrada informada não foi localizada. Por favor, verifique os dados!"));
    if (r.rowCount() > 1)
        return diz(QStringLiteral("Existe mais de uma nota de entrada cadastrada com os parametros informados. ") + QLatin1Char('\n') +
                   QString::fromUtf8(MaisDeUmaLinha2));
    // The search also covers the invoice being edited, so typing its own number finds it. Without
    // this test the invoice could end up referring to itself.
    if (r.value(0, 0).toDouble() == nota.sequencial)
        return diz(QStringLiteral("Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela mesma!"));
    const QString situacao = r.value(0, 1).toString();
    if (situacao == QLatin1String("C") || situacao == QLatin1String("R"))
        return diz(QStringLiteral("Operação não permitida! Nota Fiscal Cancelada ou Denegada!"));
    return r.value(0, 0);
}

// Copies the entry invoice `chave` into the line and marks it as type E. An unknown key returns
// false and leaves the line untouched. Supplier data is preferred to customer data, and the access
// key of the electronic invoice record to the one kept on the entry invoice.
bool preencheNotaEntrada(db::Connection &c, const QVariant &chave, LinhaDocumento &l)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT COALESCE(F.CGC, CL.CGC) CGC, COALESCE(F.RAZAO_SOCIAL, CL.RAZAO_SOCIAL) NOME, N.NOTA_ENTRADA, N.SERIE, "
                                                   "N.ESPECIE, COALESCE(NF.CHAVE_ACESSO, N.CHAVE_ACESSO_NFE) CHAVE, N.DATA_ENTRADA "
                                                   "FROM KORVA_MAT.NOTA_ENTRADA N "
                                                   "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                                   "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                                                   "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_ENTRADA "
                                                   "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :K"),
                                    {{QStringLiteral("K"), chave}});
    if (r.isEmpty())
        return false;
    l[QStringLiteral("TIPO")] = QStringLiteral("E");
    l[QStringLiteral("NOTA_ENTRADA_RELACIONADA")] = chave;
    // For this document type the field holds the partner's CGC, not a supplier code.
    // gravaDocumentoReferenciado passes the same field to buscaNotaEntrada as the CGC, so the two
    // must keep agreeing; preencheFornecedorRecebimento, by contrast, reads a code in it.
    l[QStringLiteral("CODIGO_FORNECEDOR")] = r.value(0, 0);
    l[QStringLiteral("CLIENTE_FORNECEDOR")] = r.value(0, 1);
    l[QStringLiteral("NUMERO_DOCUMENTO")] = r.value(0, 2).toString();
    l[QStringLiteral("SERIE")] = r.value(0, 3);
    l[QStringLiteral("ESPECIE")] = r.value(0, 4);
    l[QStringLiteral("CHAVE_ACESSO")] = r.value(0, 5);
    l[QStringLiteral("DATA_ENTRADA")] = r.value(0, 6);
    return true;
}

// Tests a typed shipping list against the invoice's supplier and returns the message for the user,
// empty when the list is accepted. It uses the condition of pesquisaRomaneio, so a list picked
// there passes here. One of the two ties is enough: the supplier carried the list, or an output
// invoice to it is on the list.
QString verificaRomaneio(db::Connection &c, const NotaReferenciadora &nota, const QVariant &romaneio)
{
    const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :ROM AND ") +
                               QString::fromLatin1(RomaneioDoFornecedor),
                           {{QStringLiteral("ROM"), romaneio}, {QStringLiteral("F"), nota.codigoFornecedor}})
                    .toInt();
    if (n > 0)
        return {};
    return QStringLiteral("O Romaneio informado não foi transportado pela transportadora informada na nota ") + QLatin1Char('\n') +
           QStringLiteral("ou não possue nenhum nota saída para o fornecedor informado na nota! Por Favor verifique!");
}

// Copies the output invoice `chave` into the line and marks it as type S; an unknown key returns
// false with the line untouched. It also replaces SEQUENCIAL_ROMANEIO with the invoice's own list,
// so a caller that needs another list there has to set it again afterwards.
bool preencheNotaSaida(db::Connection &c, const QVariant &chave, LinhaDocumento &l)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT S.SEQUENCIAL_ROMANEIO, S.NOTA_SAIDA, S.SERIE, S.ESPECIE, NF.CHAVE_ACESSO, CL.RAZAO_SOCIAL "
                                                   "FROM KORVA_MAT.NOTA_SAIDA S LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = S.CODIGO_CLIENTE "
                                                   "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL "
                                                   "WHERE S.SEQUENCIAL_NOTA_SAIDA = :K"),
                                    {{QStringLiteral("K"), chave}});
    if (r.isEmpty())
        return false;
    l[QStringLiteral("TIPO")] = QStringLiteral("S");
    l[QStringLiteral("NOTA_SAIDA_RELACIONADA")] = chave;
    l[QStringLiteral("SEQUENCIAL_ROMANEIO")] = r.value(0, 0);
    l[QStringLiteral("NUMERO_DOCUMENTO")] = r.value(0, 1).toString();
    l[QStringLiteral("SERIE")] = r.value(0, 2);
    l[QStringLiteral("ESPECIE")] = r.value(0, 3);
    l[QStringLiteral("CHAVE_ACESSO")] = r.value(0, 4);
    l[QStringLiteral("CLIENTE_FORNECEDOR")] = r.value(0, 5);
    return true;
}

// Fills the line from a producer's invoice, reaching the cattle receipt and its freight through
// the purchase order both belong to. The receipt is left-joined, so an invoice without one is
// still found and has a freight of 0. Unlike preencheNotaSaida it does not set TIPO; the caller
// does.
bool preencheNotaProdutor(db::Connection &c, const QVariant &id, LinhaDocumento &l)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT P.NUMERO, P.DATA_EMISSAO, P.SERIE, P.VALOR_TOTAL, R.VALOR_FRETE, R.ID_RECEBIMENTO_GADO "
                                                   "FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR P "
                                                   "LEFT JOIN KORVA_PEC.RECEBIMENTO_GADO R ON R.ID_ORDEM_COMPRA_GADO = P.ID_ORDEM_COMPRA_GADO "
                                                   "WHERE P.ID_NOTA_FISCAL_PRODUTOR = :K"),
                                    {{QStringLiteral("K"), id}});
    if (r.isEmpty())
        return false;
    l[QStringLiteral("ID_NOTA_FISCAL_PRODUTOR")] = id;
    // The explicit QString makes the joined text a real string before it is stored in the variant.
    // Without an issue date the text ends after the dash.
    l[QStringLiteral("DESCRICAO_NOTA")] = QString(r.value(0, 0).toString() + QStringLiteral(" - ") + r.value(0, 1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    l[QStringLiteral("SERIE")] = r.value(0, 2);
    l[QStringLiteral("VALOR_TOTAL")] = r.value(0, 3).isNull() ? 0.0 : r.value(0, 3).toDouble();
    l[QStringLiteral("VALOR_FRETE")] = r.value(0, 4).isNull() ? 0.0 : r.value(0, 4).toDouble();
    // A receipt already chosen on the line is kept; the one found through the purchase order only
    // fills a gap.
    if (vazio(l.value(QStringLiteral("ID_RECEBIMENTO_GADO"))))
        l[QStringLiteral("ID_RECEBIMENTO_GADO")] = r.value(0, 5);
    return true;
}

// The fill is also the check: the query carries CteDoParceiro, so false can mean an unknown CT-e,
// one that is not authorised, one the invoice's partner has no part in, or one another invoice
// references. The line changes only on success.
bool preencheCte(db::Connection &c, const NotaReferenciadora &nota, const QVariant &id, LinhaDocumento &l)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT C.NUMERO_DOCUMENTO, C.SERIE, C.ESPECIE, C.CHAVE_ACESSO, C.DATA_EMISSAO, E.NOME FROM KORVA_FIS.CTE C "
                       "LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE_EMITENTE WHERE C.ID_CTE = :K AND ") +
            QString::fromLatin1(CteDoParceiro),
        {{QStringLiteral("K"), id}, {QStringLiteral("E"), entidadeParceiro(c, nota)}, {QStringLiteral("N"), nota.sequencial}});
    if (r.isEmpty())
        return false;
    l[QStringLiteral("ID_CTE")] = id;
    l[QStringLiteral("NUMERO_DOCUMENTO")] = r.value(0, 0);
    l[QStringLiteral("SERIE")] = r.value(0, 1);
    l[QStringLiteral("ESPECIE")] = r.value(0, 2);
    l[QStringLiteral("CHAVE_ACESSO")] = r.value(0, 3);
    l[QStringLiteral("DATA_EMISSAO")] = r.value(0, 4);
    l[QStringLiteral("CLIENTE_FORNECEDOR")] = r.value(0, 5);
    l[QStringLiteral("TIPO")] = QStringLiteral("C");
    return true;
}

// Checks one line and stores it, returning the number of rows written: 1, or one per output
// invoice when a whole shipping list is given. The invoice's document type picks the branch, which
// leaves its own letter in TIPO: CT gives C, NE gives E, NS gives S, RG gives R and NP gives P. A
// failed check throws RecusaDocumento. The line is taken by value, so the caller's map keeps what
// was typed.
int gravaDocumentoReferenciado(db::Connection &c, const NotaReferenciadora &nota, LinhaDocumento l)
{
    // Covers the deletion of a changed row and the insertion of its replacement, so that both are
    // committed together. The refusals below are thrown before commit is reached.
    db::Transaction t(c);
    // Overrides whatever invoice the map names, so the row belongs to the invoice passed in.
    l[QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")] = nota.sequencial;
    const QString tipo = nota.tipoDocumentos;
    int gravadas = 0;
    // Called after the checks, once per inserted row, so a refused line uses up no sequence value.
    const auto novaChave = [&] { return c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS")); };
    // A stored row of the invoice is being changed: it is replaced under its own key, and it never counts as
    // relating its document already.
    const QVariant idInformado = l.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS"));
    // An id that is not a stored row of this very invoice does not count as a change: the line is
    // then added as new under a fresh key, and nothing is deleted.
    const bool alterando =
        !vazio(idInformado)
        && c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :ID "
                                   "AND SEQUENCIAL_NOTA_ENTRADA = :N"),
                    {{QStringLiteral("ID"), idInformado}, {QStringLiteral("N"), nota.sequencial}})
                   .toInt() > 0;
    // -1 stands for "no own row" in the comparisons ID <> :ID, where a null would match nothing
    // and switch the duplicate checks off.
    const QVariant proprio = alterando ? idInformado : QVariant(-1);
    // A change is a delete followed by an insert under the same key. The delete waits until the
    // checks are through, which is why the queries up to that point still see the old row and have
    // to leave it out by `proprio`.
    const auto retiraAlterada = [&] {
        if (alterando)
            c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :ID"), {{QStringLiteral("ID"), proprio}});
    };
    // The map may still carry these two fields from a producer's invoice; removing them makes
    // insere store null for the other document types.
    if (tipo != QLatin1String("NP"))
        for (const char *col : {"NP_ID_PROPRIEDADE_RURAL", "NP_MODELO_DOCUMENTO_FISCAL"})
            l.remove(QString::fromLatin1(col));
    if (nota.rateioManual == 1) {
        // A share that is missing or does not convert to a number reads as 0 and is refused too.
        if (l.value(QStringLiteral("VALOR_RATEIO")).toDouble() == 0)
            recusa(QStringLiteral("Atenção! Quando a opção Rateio Manual estiver selecionada para os documentos referenciados é obrigatório preencher o Valor de Rateio!"));
        validaValorRateioDocRel(c, nota.sequencial, l.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")), l.value(QStringLiteral("VALOR_RATEIO")).toDouble(),
                                nota.valorTotal);
    }

    // Number, series, species and access key are read again from the CT-e, so what the map said
    // about them is overwritten. A missing CT-e and one that preencheCte rejects get the same
    // message.
    if (tipo == QLatin1String("CT")) {
        if (vazio(l.value(QStringLiteral("ID_CTE"))))
            recusa(QStringLiteral("Operação não permitida! CTe não informado!"));
        if (!preencheCte(c, nota, l.value(QStringLiteral("ID_CTE")), l))
            recusa(QStringLiteral("Operação não permitida! CTe não informado!"));
        if (jaRelacionado(c, nota.sequencial, "ID_CTE", l.value(QStringLiteral("ID_CTE")), proprio))
            recusa(QStringLiteral("Documento já relacionado!"));
    } else if (tipo == QLatin1String("NE")) {
        // A key picked in the look-up is used directly; without one, the typed number with its
        // optional CGC, series and species has to identify a single invoice. The self-reference
        // test in the else branch serves the picked key, since buscaNotaEntrada makes the same
        // test for typed data.
        QVariant chave = l.value(QStringLiteral("NOTA_ENTRADA_RELACIONADA"));
        if (vazio(chave)) {
            if (texto(l, "NUMERO_DOCUMENTO").isEmpty())
                recusa(QStringLiteral("Operação não permitida! Uma nota de entrada deve ser informada!"));
            QString mensagem;
            chave = buscaNotaEntrada(c, nota, texto(l, "CODIGO_FORNECEDOR"), texto(l, "NUMERO_DOCUMENTO"), texto(l, "SERIE"), texto(l, "ESPECIE"), &mensagem);
            if (chave.isNull())
                recusa(mensagem);
        } else if (chave.toDouble() == nota.sequencial) {
            recusa(QStringLiteral("Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela mesma!"));
        }
        // The duplicate test has to wait until the key is known, because a relation is recognised
        // by key and not by the typed number.
        if (jaRelacionado(c, nota.sequencial, "NOTA_ENTRADA_RELACIONADA", chave, proprio))
            recusa(QStringLiteral("Documento já relacionado!"));
        preencheNotaEntrada(c, chave, l);
        // Clears a key left from another document type, so that the row relates an entry invoice
        // alone.
        l[QStringLiteral("NOTA_SAIDA_RELACIONADA")] = QVariant();
    } else if (tipo == QLatin1String("NS")) {
        // Three ways to name the documents: a key picks one output invoice, a typed number
        // searches for one within the optional list, and a list with neither stands for the
        // invoices on it.
        const QVariant romaneio = l.value(QStringLiteral("SEQUENCIAL_ROMANEIO"));
        QVariant chave = l.value(QStringLiteral("NOTA_SAIDA_RELACIONADA"));
        if (vazio(romaneio) && vazio(chave) && texto(l, "NUMERO_DOCUMENTO").isEmpty())
            recusa(QStringLiteral("Operação não permitida! Um romaneio ou uma nota de saída deve ser informada!"));
        // Without the category's permission, an output invoice may stand in one entry invoice
        // only.
        const bool exclusiva = !permiteRomaneio(c, nota);
        if (vazio(chave) && texto(l, "NUMERO_DOCUMENTO").isEmpty()) {
            // The whole shipping list (and the lists it is master of): one row per available output invoice.
            const db::ResultSet notas = c.query(
                QStringLiteral("SELECT S.SEQUENCIAL_NOTA_SAIDA FROM KORVA_MAT.NOTA_SAIDA S JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO "
                               "WHERE (R.SEQUENCIAL_ROMANEIO = :ROM OR R.SEQUENCIAL_ROMANEIO_MESTRE = :ROM) AND COALESCE(S.SITUACAO, ' ') NOT IN ('R', 'C') "
                               "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N "
                               "                AND D.NOTA_SAIDA_RELACIONADA = S.SEQUENCIAL_NOTA_SAIDA AND D.ID_NOTA_ENTRADA_DOCUMENTOS <> :ID) "
                               "ORDER BY S.SEQUENCIAL_NOTA_SAIDA"),
                {{QStringLiteral("ROM"), romaneio}, {QStringLiteral("N"), nota.sequencial}, {QStringLiteral("ID"), proprio}});
            // A freight document does not take the output invoices another freight document relates.
            std::vector<QVariant> disponiveis;
            // Here a taken invoice is passed over quietly and the rest of the list goes on. The
            // same conflict on an invoice named singly is refused with a message further down.
            for (const auto &row : notas.rows())
                if (!nota.notaFrete || freteComSaida(c, nota, row.at(0)).isEmpty())
                    disponiveis.push_back(row.at(0));
            if (disponiveis.empty())
                recusa(QStringLiteral("Não existem notas disponíveis para o romaneio informado!"));
            // In contrast to the freight filter above, one invoice in use elsewhere refuses the
            // whole list. The loop runs before the first write, so no part of the list is stored.
            if (exclusiva)
                for (const QVariant &saida : disponiveis) {
                    const QVariant outra = outraNotaComSaida(c, nota, saida);
                    if (!outra.isNull())
                        recusa(QStringLiteral("Operação não permitida: Uma ou mais Notas Saída do Romaneio %1 já está(ão) lançada(s) na Nota Entrada %2 !")
                                   .arg(romaneio.toString(), outra.toString()));
                }
            // A changed row may turn into several here, so the old one goes and its key is not
            // reused: the new rows get keys of their own.
            retiraAlterada();
            for (const QVariant &saida : disponiveis) {
                LinhaDocumento n = l;
                preencheNotaSaida(c, saida, n);
                // Puts back the requested list after preencheNotaSaida wrote the invoice's own. If
                // list 10 is master of list 11, an invoice on 11 is stored under 10, the list the
                // user gave.
                n[QStringLiteral("SEQUENCIAL_ROMANEIO")] = romaneio;
                n[QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")] = novaChave();
                insere(c, n);
                ++gravadas;
            }
            // Ends here because the common tail would delete and insert again, this time with the
            // unexpanded line.
            t.commit();
            return gravadas;
        }
        if (vazio(chave)) {
            QString mensagem;
            // The list on the line, if there is one, narrows this search together with series and
            // species.
            chave = chaveSaida(c, nota, l, mensagem);
            if (chave.isNull())
                recusa(mensagem);
        }
        if (jaRelacionado(c, nota.sequencial, "NOTA_SAIDA_RELACIONADA", chave, proprio))
            recusa(QStringLiteral("Documento já relacionado!"));
        // From here the checks look at other entry invoices; a repeat within this one was ruled
        // out just before.
        if (exclusiva) {
            const QVariant outra = outraNotaComSaida(c, nota, chave);
            if (!outra.isNull())
                recusa(QStringLiteral("Operação não permitida: A Nota Saída Informada já está lançada na Nota Entrada %1 !").arg(outra.toString()));
        }
        // Does not depend on `exclusiva`: even where the category lets output invoices be shared,
        // two freight documents may not relate the same one.
        if (nota.notaFrete) {
            const QString frete = freteComSaida(c, nota, chave);
            if (!frete.isEmpty())
                recusa(QStringLiteral("Não é permitido referenciar esta nota de saída neste documento de frete pois ela está sendo referenciada no documento ") +
                       frete + QStringLiteral("!"));
        }
        preencheNotaSaida(c, chave, l);
        l[QStringLiteral("NOTA_ENTRADA_RELACIONADA")] = QVariant();
    } else if (tipo == QLatin1String("RG")) {
        // The condition also does the filling: preencheNotaProdutor runs only when an id is
        // present and writes the invoice's data into the line. An unknown id gets the same message
        // as a missing one.
        if (vazio(l.value(QStringLiteral("ID_NOTA_FISCAL_PRODUTOR"))) || !preencheNotaProdutor(c, l.value(QStringLiteral("ID_NOTA_FISCAL_PRODUTOR")), l))
            recusa(QStringLiteral("A nota fiscal do produtor deve ser informada ! "));
        if (jaRelacionado(c, nota.sequencial, "ID_NOTA_FISCAL_PRODUTOR", l.value(QStringLiteral("ID_NOTA_FISCAL_PRODUTOR")), proprio))
            recusa(QStringLiteral("Documento já relacionado!"));
        l[QStringLiteral("TIPO")] = QStringLiteral("R");
    } else if (tipo == QLatin1String("NP")) {
        // A producer's invoice is typed by hand rather than picked by key, so its fields have to
        // be complete. They are tested in this order, and the first one missing supplies the
        // message; the texts are accented, hence fromUtf8 below.
        const struct
        {
            const char *coluna;
            const char *mensagem;
        } exigidos[] = {
            {"NP_MODELO_DOCUMENTO_FISCAL", "O modelo do documento fiscal deve ser informado ! "},
            {"ESPECIE", "A Espécie deve ser informada ! "},
            {"NUMERO_DOCUMENTO", "O número do documento fiscal deve ser informado ! "},
            {"SERIE", "A Série deve ser informada ! "},
            {"CODIGO_ENTIDADE", "O Pecuarista deve ser informado ! "},
            {"NP_ID_PROPRIEDADE_RURAL", "A Propriedade Rural deve ser informada ! "},
            {"DATA_EMISSAO", "A Data de Emissão deve ser informada ! "},
        };
        for (const auto &e : exigidos)
            if (vazio(l.value(QString::fromLatin1(e.coluna))))
                recusa(QString::fromUtf8(e.mensagem));
        // The property must be one of the rancher's (an entity of the producers' type), with its state's
        // authority code and the document its invoices are issued under: the property's CNPJ, else the
        // rancher's (CPF or CNPJ as the register says), else the entity's.
        const db::ResultSet produtor = c.query(
            QStringLiteral("SELECT E.ID_ENTIDADE, E.CPF_CNPJ, P.CNPJ_PROPRIEDADE, ES.CODIGO_ORGAO_SEFAZ, "
                           "       (SELECT MIN(CASE WHEN COALESCE(PC.POSSUI_CNPJ, 0) = 0 THEN PC.CPF_CNPJ ELSE PC.CNPJ END) "
                           "          FROM KORVA_PEC.PECUARISTA PC WHERE PC.ID_ENTIDADE = E.ID_ENTIDADE) DOCUMENTO_PECUARISTA "
                           "FROM KORVA_VEN.ENTIDADE E "
                           "JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_ENTIDADE = E.ID_ENTIDADE "
                           "LEFT JOIN KORVA_FIN.CEP CP ON CP.CEP = P.CEP "
                           "LEFT JOIN KORVA_FIN.CIDADE CI ON CI.ID_CIDADE = CP.CODIGO_CIDADE "
                           "LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = CI.UF "
                           "WHERE E.CODIGO_ENTIDADE = :C AND P.ID_PROPRIEDADE_RURAL = :P "
                           "AND EXISTS (SELECT 1 FROM KORVA_VEN.RELACIONAMENTO_ENTIDADE R "
                           "            JOIN KORVA_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE "
                           "            WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 5)"),
            {{QStringLiteral("C"), l.value(QStringLiteral("CODIGO_ENTIDADE"))}, {QStringLiteral("P"), l.value(QStringLiteral("NP_ID_PROPRIEDADE_RURAL"))}});
        if (produtor.isEmpty())
            recusa(QStringLiteral("Propriedade Rural inválida para o Pecuarista informado ! "));
        // The entity comes from the row just found, not from the map, so it agrees with the
        // rancher code and the property that were checked together.
        l[QStringLiteral("NP_ID_ENTIDADE")] = produtor.value(0, 0);
        // Only the species spelled exactly so is an NF-e whose key is checked.
        if (texto(l, "ESPECIE") == QLatin1String("NFe")) {
            if (vazio(l.value(QStringLiteral("CHAVE_ACESSO"))))
                recusa(QStringLiteral("A chave de acesso deve ser informada quando espécie for NFe! "));
            const QString chave = texto(l, "CHAVE_ACESSO");
            const auto digitos = [](const QVariant &v) { return fiscal::documentoSemMascara(v.toString()); };
            // Each candidate is tried when the one before it is empty without its mask. The mask
            // has to go because the access key holds bare digits.
            QString documento = digitos(produtor.value(0, 2));
            if (documento.isEmpty())
                documento = digitos(produtor.value(0, 4));
            if (documento.isEmpty())
                documento = digitos(produtor.value(0, 1));
            // A CPF stands in the key with zeros before it.
            const QString cnpjChave = chave.mid(6, 14);
            // An 11-digit CPF is compared with three zeros in front; a CNPJ already has the 14
            // digits.
            if (cnpjChave != documento.rightJustified(14, QLatin1Char('0')))
                recusa(QStringLiteral("O CNPJ ") + cnpjChave +
                       QStringLiteral(" informado na chave de acesso diverge do CNPJ cadastrado na Propriedade rural ou Entidade ") + documento +
                       QStringLiteral(" !"));
            // The key against the document's data: state, issuer, month of issue, model 55, series and number.
            const QDateTime emissao = l.value(QStringLiteral("DATA_EMISSAO")).toDateTime();
            // An empty answer means the key agrees with the data, and any other text becomes the
            // refusal. The issue date is taken from a date-time value when the field holds a valid
            // one, otherwise from a plain date.
            const QString invalida =
                globals::ValidaChaveAcesso(chave, produtor.value(0, 3).toInt(), documento,
                                           emissao.isValid() ? emissao.date() : l.value(QStringLiteral("DATA_EMISSAO")).toDate(), 55,
                                           texto(l, "SERIE").toInt(), texto(l, "NUMERO_DOCUMENTO").toInt(), QString())
                    .trimmed();
            if (!invalida.isEmpty())
                recusa(invalida);
        }
        l[QStringLiteral("TIPO")] = QStringLiteral("P");
    } else {
        // An unknown or empty type stops here, so a line that went through none of the branches is
        // not stored.
        recusa(QStringLiteral("Informe o tipo dos documentos relacionados da nota."));
    }
    // The common end for a single document. The old row has to go first, because its replacement
    // is inserted under the same key.
    retiraAlterada();
    l[QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")] = alterando ? idInformado : novaChave();
    insere(c, l);
    t.commit();
    return 1;
}

// Offers the entry invoices that can still be related: not cancelled or denied, not the invoice
// itself and not related by it yet. A blank CGC binds as null and lists the invoices of every
// partner. The result position 5 is the column "Sequencial", the key the line stores.
PesquisaDocumento pesquisaNotaEntradaReferenciada(const NotaReferenciadora &nota, const QString &cgc)
{
    // One SELECT used twice: %1 is the partner table and %2 its code column, which the join needs
    // on both sides. An inner join to customers and another to suppliers each bring the invoices
    // of that kind of partner, and the UNION puts them in one list.
    const QString ramo = QStringLiteral(
        "SELECT N.NOTA_ENTRADA \"Número Documento\", N.SERIE \"Série\", N.ESPECIE \"Espécie\", P.RAZAO_SOCIAL \"Fornecedor/Cliente\", "
        "N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\", N.DATA_ENTRADA \"Data\" FROM KORVA_MAT.NOTA_ENTRADA N JOIN %1 P ON P.%2 = N.%2 "
        "WHERE COALESCE(N.SITUACAO, ' ') NOT IN ('R', 'C') AND N.SEQUENCIAL_NOTA_ENTRADA <> :N AND (:CGC IS NULL OR P.CGC = :CGC) "
        "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N "
        "AND D.NOTA_ENTRADA_RELACIONADA = N.SEQUENCIAL_NOTA_ENTRADA)");
    return {ramo.arg(QStringLiteral("KORVA_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE")) + QStringLiteral(" UNION ") +
                ramo.arg(QStringLiteral("KORVA_MAT.FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR")),
            {{QStringLiteral("N"), nota.sequencial}, {QStringLiteral("CGC"), ouNulo(cgc)}},
            5};
}

// Needs the connection, unlike the other look-ups, because the partner's entity is read now and
// bound as a value. The condition is the one preencheCte applies, so a CT-e offered here is
// accepted on storing as long as its data has not changed meanwhile.
PesquisaDocumento pesquisaCte(db::Connection &c, const NotaReferenciadora &nota)
{
    return {QStringLiteral("SELECT C.ID_CTE \"CTE\", C.NUMERO_DOCUMENTO \"Número Documento\", C.SERIE \"Série\", C.ESPECIE \"Espécie\", "
                           "E.NOME \"Fornecedor/Cliente\", C.DATA_EMISSAO \"Data Emissão\", C.CHAVE_ACESSO \"Chave Acesso\" FROM KORVA_FIS.CTE C "
                           "LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE_EMITENTE WHERE ") +
                QString::fromLatin1(CteDoParceiro),
            {{QStringLiteral("E"), entidadeParceiro(c, nota)}, {QStringLiteral("N"), nota.sequencial}},
            1};
}

// The invoice's stored rows in key order; a changed row keeps its key and therefore its place. The
// maps hold the stored columns only, so names shown beside them, such as CLIENTE_FORNECEDOR, have
// to be filled separately.
std::vector<LinhaDocumento> documentosDaNota(db::Connection &c, double sequencialNota)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT %1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                                   "ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS")
                                        .arg(colunasGravadas().join(QLatin1Char(','))),
                                    {{QStringLiteral("N"), sequencialNota}});
    std::vector<LinhaDocumento> linhas;
    for (int i = 0; i < r.rowCount(); ++i) {
        LinhaDocumento l;
        for (const QString &coluna : colunasGravadas())
            l[coluna] = r.value(i, coluna);
        linhas.push_back(l);
    }
    return linhas;
}

// --- The look-ups and fills of the other tabs -------------------------------------------------------------

PesquisaDocumento pesquisaParceiroNota()
{
    // Lists customers and suppliers that have at least one entry invoice, under the captions of
    // the first SELECT. The result position 2 is the CNPJ rather than the code, which suits the
    // CGC argument of buscaNotaEntrada and pesquisaNotaEntradaReferenciada.
    return {QStringLiteral("SELECT CL.RAZAO_SOCIAL \"Razão Social\", CL.CGC \"CNPJ\", CL.CODIGO_CLIENTE \"Código\" FROM KORVA_FIN.CLIENTE CL "
                           "WHERE EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_CLIENTE = CL.CODIGO_CLIENTE) UNION "
                           "SELECT F.RAZAO_SOCIAL, F.CGC, F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F "
                           "WHERE EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR)"),
            {},
            2};
}

// Offers the lists that verificaRomaneio would accept, newest first. COALESCE around plate and
// state keeps the joined text when one is null, since in standard SQL a concatenation with null is
// null.
PesquisaDocumento pesquisaRomaneio(const NotaReferenciadora &nota)
{
    return {QStringLiteral("SELECT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\", COALESCE(R.PLACA, '') || ' / ' || COALESCE(R.UF, '') \"Placa / U.F.\" "
                           "FROM KORVA_VEN.ROMANEIO R WHERE ") +
                QString::fromLatin1(RomaneioDoFornecedor) + QStringLiteral(" ORDER BY R.DATA DESC, R.SEQUENCIAL_ROMANEIO DESC"),
            {{QStringLiteral("F"), nota.codigoFornecedor}},
            1};
}

// With a list, offers the output invoices of that list and of the lists it is master of; without
// one, those tied to the supplier as carrier or customer. Invoices this entry invoice already
// relates are left out, whereas relations from other entry invoices are judged on storing. The
// result position 6 is the invoice's key.
PesquisaDocumento pesquisaNotaSaida(const NotaReferenciadora &nota, const QVariant &romaneio)
{
    return {QStringLiteral("SELECT S.NOTA_SAIDA \"Número Documento\", CL.RAZAO_SOCIAL \"Cliente\", S.SEQUENCIAL_ROMANEIO \"Romaneio\", S.SERIE \"Série\", "
                           "S.ESPECIE \"Espécie\", S.SEQUENCIAL_NOTA_SAIDA \"Sequencial\" FROM KORVA_MAT.NOTA_SAIDA S "
                           "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = S.CODIGO_CLIENTE "
                           "WHERE COALESCE(S.SITUACAO, ' ') NOT IN ('R', 'C') AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D "
                           "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N AND D.NOTA_SAIDA_RELACIONADA = S.SEQUENCIAL_NOTA_SAIDA) AND ") +
                QString::fromLatin1(SaidaDoRomaneioOuFornecedor) + QStringLiteral(" ORDER BY S.NOTA_SAIDA"),
            paramsSaida(nota, romaneio).set(QStringLiteral("N"), nota.sequencial),
            6};
}

// The key of the output invoice with a typed number, within the same limits as pesquisaNotaSaida's
// list or supplier condition. Where chaveSaida refuses an ambiguous number, this takes the lowest
// key. MIN over no rows is null, which tells the caller that nothing was found.
QVariant buscaNotaSaida(db::Connection &c, const NotaReferenciadora &nota, const QString &numero, const QVariant &romaneio)
{
    Params p = paramsSaida(nota, romaneio);
    p.set(QStringLiteral("NUM"), numero.trimmed());
    return c.scalar(QStringLiteral("SELECT MIN(S.SEQUENCIAL_NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA S WHERE CAST(S.NOTA_SAIDA AS VARCHAR(20)) = :NUM "
                                   "AND ") +
                        QString::fromLatin1(SaidaDoRomaneioOuFornecedor),
                    p);
}

PesquisaDocumento pesquisaFornecedorRecebimento()
{
    return {QStringLiteral("SELECT * FROM (SELECT 0 \"Código\", '<Todos>' \"Razão Social\", '' \"Fantasia\" UNION "
                           "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, F.NOME_FANTASIA FROM KORVA_MAT.FORNECEDOR F) X ORDER BY 1"),
            {},
            1};
}

void preencheFornecedorRecebimento(db::Connection &c, LinhaDocumento &l)
{
    const QVariant codigo = l.value(QStringLiteral("CODIGO_FORNECEDOR"));
    if (vazio(codigo)) {
        l[QStringLiteral("CODIGO_FORNECEDOR")] = QStringLiteral("0");
        l[QStringLiteral("DESCRICAO_FORNECEDOR")] = QStringLiteral("<Todos>");
        return;
    }
    l[QStringLiteral("DESCRICAO_FORNECEDOR")] = c.scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                                         {{QStringLiteral("F"), codigo.toDouble()}});
}

// Offers producers' invoices whose purchase order has freight type C and at least one cattle
// receipt. Both filters are optional: QR = 0 accepts a receipt of whichever number, and F = 0
// skips the supplier test. The supplier is matched through the entity of the invoice or, where
// that is null, of its purchase order. Invoices already related by this entry invoice are left
// out.
PesquisaDocumento pesquisaNotaProdutor(const NotaReferenciadora &nota, const QVariant &fornecedor, const QVariant &recebimento)
{
    const bool comRecebimento = !vazio(recebimento);
    return {QStringLiteral("SELECT P.ID_NOTA_FISCAL_PRODUTOR \"Código\", P.NUMERO \"Número\", P.DATA_EMISSAO \"Data\", P.ESPECIE \"Espécie\" "
                           "FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR P JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = P.ID_ORDEM_COMPRA_GADO "
                           "WHERE O.TIPO_FRETE = 'C' AND EXISTS (SELECT 1 FROM KORVA_PEC.RECEBIMENTO_GADO R WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO "
                           "                                     AND (:QR = 0 OR R.ID_RECEBIMENTO_GADO = :REC)) "
                           "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N "
                           "                AND D.ID_NOTA_FISCAL_PRODUTOR = P.ID_NOTA_FISCAL_PRODUTOR) "
                           "AND (:F = 0 OR COALESCE(P.ID_ENTIDADE, O.ID_ENTIDADE) IN (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :F)) "
                           "ORDER BY P.DATA_EMISSAO DESC, P.ID_NOTA_FISCAL_PRODUTOR DESC"),
            {{QStringLiteral("QR"), comRecebimento ? 1 : 0},
             {QStringLiteral("REC"), comRecebimento ? recebimento.toDouble() : 0.0},
             {QStringLiteral("N"), nota.sequencial},
             {QStringLiteral("F"), vazio(fornecedor) ? 0.0 : fornecedor.toDouble()}},
            1};
}

// The counterpart of pesquisaNotaProdutor: it offers cattle receipts, limited to the purchase
// order of the chosen producer's invoice when there is one. Receipt and invoice do not refer to
// each other but meet in the purchase order, so an invoice can bring up several receipts.
PesquisaDocumento pesquisaRecebimentoGado(const QVariant &notaProdutor)
{
    const bool comNota = !vazio(notaProdutor);
    return {QStringLiteral("SELECT R.ID_RECEBIMENTO_GADO \"Código\", R.DATA_EMISSAO \"Data Emissão\", R.VALOR_FRETE \"Valor\" "
                           "FROM KORVA_PEC.RECEBIMENTO_GADO R JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO "
                           "WHERE O.TIPO_FRETE = 'C' AND EXISTS (SELECT 1 FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR P WHERE P.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO "
                           "                                     AND (:QP = 0 OR P.ID_NOTA_FISCAL_PRODUTOR = :P)) "
                           "ORDER BY R.DATA_EMISSAO DESC, R.ID_RECEBIMENTO_GADO DESC"),
            {{QStringLiteral("QP"), comNota ? 1 : 0}, {QStringLiteral("P"), comNota ? notaProdutor.toDouble() : 0.0}},
            1};
}

// Takes the chosen receipt and its freight into the line, a null freight as 0. An unknown receipt
// returns false and leaves the line untouched, and VALOR_TOTAL is not changed in either case.
bool preencheRecebimento(db::Connection &c, const QVariant &id, LinhaDocumento &l)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT VALOR_FRETE FROM KORVA_PEC.RECEBIMENTO_GADO WHERE ID_RECEBIMENTO_GADO = :R"),
                                    {{QStringLiteral("R"), id.toDouble()}});
    if (r.isEmpty())
        return false;
    l[QStringLiteral("ID_RECEBIMENTO_GADO")] = id;
    l[QStringLiteral("VALOR_FRETE")] = r.value(0, 0).isNull() ? 0.0 : r.value(0, 0).toDouble();
    return true;
}

// Gives the species text for a document model, with a flag that is true for model 5 alone; a model
// not listed gives an empty text. "NFe" is the exact spelling gravaDocumentoReferenciado looks for
// in ESPECIE before it checks an access key, so the two must change together.
ModeloDocumento modeloDocumento(int modelo)
{
    switch (modelo) {
    case 5:
        return {QStringLiteral("NFe"), true};
    case 6:
        return {QStringLiteral("NF"), false};
    case 7:
        return {QStringLiteral("GTA"), false};
    case 1:
    case 4:
        return {QStringLiteral("NFP"), false};
    default:
        return {QString(), false};
    }
}

// Lists the entities that preenchePecuarista accepts, by the same EhPecuarista condition, sorted
// by name.
PesquisaDocumento pesquisaPecuarista()
{
    return {QStringLiteral("SELECT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ \"CPF/CNPJ\" FROM KORVA_VEN.ENTIDADE E WHERE ") +
                QString::fromLatin1(EhPecuarista) + QStringLiteral(" ORDER BY E.NOME"),
            {},
            1,
            2};
}

// Completes the line after a rancher code was entered and returns the message to show, empty when
// all is well. `anterior` is the code the line had before: it tells a real change of rancher from
// a mere repeat. An empty code just clears the name and is no error.
QString preenchePecuarista(db::Connection &c, LinhaDocumento &l, const QVariant &anterior)
{
    const QVariant codigo = l.value(QStringLiteral("CODIGO_ENTIDADE"));
    if (vazio(codigo)) {
        l.remove(QStringLiteral("CLIENTE_FORNECEDOR"));
        return {};
    }
    const db::ResultSet e = c.query(QStringLiteral("SELECT E.ID_ENTIDADE, E.NOME FROM KORVA_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = :C AND ") +
                                        QString::fromLatin1(EhPecuarista),
                                    {{QStringLiteral("C"), codigo.toDouble()}});
    // The name of an earlier rancher must not stay beside a code that was rejected.
    if (e.isEmpty()) {
        l.remove(QStringLiteral("CLIENTE_FORNECEDOR"));
        return QStringLiteral("O Código selecionado não é um pecuarista válido! ");
    }
    l[QStringLiteral("CLIENTE_FORNECEDOR")] = e.value(0, 1);
    l[QStringLiteral("NP_ID_ENTIDADE")] = e.value(0, 0);
    // The same rancher again keeps the property the user may have picked by hand. Without this
    // return it would fall back to the first one each time.
    if (!vazio(anterior) && anterior.toDouble() == codigo.toDouble())
        return {};
    const db::ResultSet p = c.query(QStringLiteral("SELECT ID_PROPRIEDADE_RURAL, DESCRICAO FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_ENTIDADE = :E "
                                                   "ORDER BY ID_PROPRIEDADE_RURAL"),
                                    {{QStringLiteral("E"), e.value(0, 0)}});
    // The name was already set above and is taken back, together with the property of the rancher
    // chosen before, so the line does not pair a new code with someone else's property.
    if (p.isEmpty()) {
        for (const char *col : {"CLIENTE_FORNECEDOR", "NP_ID_PROPRIEDADE_RURAL", "DESC_PROPRIEDADE_RURAL"})
            l.remove(QString::fromLatin1(col));
        return QStringLiteral("Não existe Propriedade Rural cadastrada para o Pecuarista! ");
    }
    // The property with the lowest key is the default; another can be chosen through
    // pesquisaPropriedadePecuarista.
    l[QStringLiteral("NP_ID_PROPRIEDADE_RURAL")] = p.value(0, 0);
    l[QStringLiteral("DESC_PROPRIEDADE_RURAL")] = p.value(0, 1);
    return {};
}

// The properties of the rancher on the line, in the order preenchePecuarista uses, so the first
// row is the one it proposes. An empty rancher code binds as 0, which keeps the parameter a
// number.
PesquisaDocumento pesquisaPropriedadePecuarista(const QVariant &codigoEntidade)
{
    return {QStringLiteral("SELECT P.ID_PROPRIEDADE_RURAL \"Propriedade Rural\", P.INSCRICAO_PRODUTOR \"Inscrição Produtor\", P.CEP \"Cep\", "
                           "P.CNPJ_PROPRIEDADE \"CNPJ\", COALESCE(P.ENDERECO, '') || ', ' || COALESCE(P.NUMERO, '') \"Endereço\", P.TELEFONE \"Telefone\" "
                           "FROM KORVA_PEC.PROPRIEDADE_RURAL P JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
                           "WHERE E.CODIGO_ENTIDADE = :C ORDER BY P.ID_PROPRIEDADE_RURAL"),
            {{QStringLiteral("C"), vazio(codigoEntidade) ? 0.0 : codigoEntidade.toDouble()}},
            1,
            2};
}

// Refreshes the description of the property on the line. The query also asks for the rancher's
// code, so another rancher's property gets an empty description; its key stays on the line, and
// gravaDocumentoReferenciado refuses that pair. Without a property nothing is changed.
void preenchePropriedade(db::Connection &c, LinhaDocumento &l)
{
    const QVariant propriedade = l.value(QStringLiteral("NP_ID_PROPRIEDADE_RURAL"));
    if (vazio(propriedade))
        return;
    l[QStringLiteral("DESC_PROPRIEDADE_RURAL")] =
        c.scalar(QStringLiteral("SELECT P.DESCRICAO FROM KORVA_PEC.PROPRIEDADE_RURAL P JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
                                "WHERE P.ID_PROPRIEDADE_RURAL = :P AND E.CODIGO_ENTIDADE = :C"),
                 {{QStringLiteral("P"), propriedade.toDouble()},
                  {QStringLiteral("C"), vazio(l.value(QStringLiteral("CODIGO_ENTIDADE"))) ? 0.0 : l.value(QStringLiteral("CODIGO_ENTIDADE")).toDouble()}})
            .toString();
}

// The company of the database session as code and name, for display. The code comes from the
// session itself, so it depends on the connection passed in; a session without a company gives an
// empty text.
QString empresaSessaoDocumentos(db::Connection &c)
{
    const QVariant codigo = c.scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"));
    if (codigo.isNull() || codigo.toDouble() <= 0)
        return QString();
    const QVariant nome = c.scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                   db::Params{}.set(QStringLiteral("E"), codigo.toDouble(), db::ParamType::Float));
    // The code is padded to at least two digits: company 7 shows as "07" before its name, and 123
    // stays "123". Rounding to an integer first keeps decimals out of the text.
    return QStringLiteral("%1 %2").arg(qlonglong(std::llround(codigo.toDouble())), 2, 10, QLatin1Char('0')).arg(nome.toString());
}

} // namespace korva::items
