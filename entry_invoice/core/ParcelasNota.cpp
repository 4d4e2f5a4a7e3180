/*
 * Turns an entry invoice into payable titles: reads it, works out the amount still to be covered,
 * and prepares, creates, links, detaches or deletes the titles. LeNotaParcelas supplies the
 * invoice data that most calculations take, while BaseDosTitulos and GeraTitulos decide on plain
 * amounts without touching the database. A title belongs to an invoice in two ways, through
 * TITULO_PAGAR.SEQUENCIAL_NOTA_ENTRADA and through a row in VENCIMENTOS_NOTA, so code that links,
 * lists or removes titles has to consider both. The freight, compensation, deletion and detaching
 * routines run their statements inside an OperacaoNota and call confirma last. The functions named
 * SQL... only return query text, and whoever runs it must bind its parameters.
 */
#include "entry_invoice/core/ParcelasNota.h"

#include "entry_invoice/core/ListaChavesSessao.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "entry_invoice/core/VinculosNota.h"
#include "globals/U_Strings.h"
#include "items/core/DialogosNota.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace korva::entry_invoice {

using db::Params;
using db::ParamType;

namespace {

// Amounts are compared and split as whole cents because doubles carry binary noise: 0.1 + 0.2 is
// not equal to 0.3, yet both become 30 here. A tie goes away from zero, unlike in arredonda, so
// the two are not interchangeable.
qint64 centavosDe(double v)
{
    return qRound64(v * 100.0);
}

// To the cent as the run time's rounding does it: a tie goes to the even cent.
double arredonda(double v)
{
    return globals::Arredonda(2, v);
}

// Starts the bind set for statements that name :SEQUENCIAL_NOTA_ENTRADA. Callers add further binds
// with set, so a change to this name must be carried into the SQL texts that use it.
Params nota(double sequencial)
{
    return chaveNumerica(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial);
}

// The titles of the invoice the removal walks: those of the invoice itself and those counted against it.
const char *kTitulosDaNota = "(T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA OR EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA VN "
                             "WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))";

// A contract's open titles not referenced by another entry invoice than this one.
const char *kTituloContratoLivre = "P.DATA_BAIXA IS NULL AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA NX "
                                   "WHERE NX.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                                   "AND NX.SEQUENCIAL_NOTA_ENTRADA <> :SEQUENCIAL_NOTA_ENTRADA)";

} // namespace

// Fetches the invoice in one query, with the return flag of its category taken by subquery so that
// an invoice without a matching category is still found.
NotaParcelas LeNotaParcelas(db::Connection &c, double sequencialNota)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, N.SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_INDICE, "
                                                   "NUMERO_COMPLEMENTO, DATA_ENTRADA, DATA_EMISSAO, VALOR_TOTAL, "
                                                   "(SELECT C.DEVOLUCAO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C "
                                                   " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA), SITUACAO "
                                                   "FROM KORVA_MAT.NOTA_ENTRADA N WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                    nota(sequencialNota));
    NotaParcelas n;
    n.sequencial = sequencialNota;
    // For an unknown invoice only sequencial is filled and the other fields keep their defaults.
    // There is no error, so a caller that needs the invoice to exist has to check for that itself.
    if (r.isEmpty())
        return n;
    // Columns are read by position. A column added to or moved in the SELECT shifts these indexes,
    // so new ones are best put at the end.
    n.codigoEmpresa = r.value(0, 0);
    n.codigoFornecedor = r.value(0, 1);
    n.codigoCliente = r.value(0, 2);
    n.categoria = r.value(0, 3);
    n.codigoIndice = r.value(0, 4);
    n.numeroComplemento = r.value(0, 5);
    n.dataEntrada = valorData(r.value(0, 6));
    n.dataEmissao = valorData(r.value(0, 7));
    n.valorTotal = valorNumero(r.value(0, 8));
    n.devolucao = int(valorNumero(r.value(0, 9)));
    n.situacao = valorTexto(r.value(0, 10));
    return n;
}

// Sums what is counted against the invoice over all its VENCIMENTOS_NOTA rows, tax titles
// included. VinculaAdiantamentosOrdens uses it to see whether the invoice is already covered.
double ValorPagoNota(db::Connection &c, double sequencialNota)
{
    return valorNumero(c.scalar(QStringLiteral("SELECT /*PRG #1754*/ SUM(VN.VALOR_PAGO) VALOR FROM KORVA_MAT.VENCIMENTOS_NOTA VN "
                                               "WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                nota(sequencialNota)));
}

// Same sum as ValorPagoNota, but titles that carry a SEQUENCIAL_TRIBUTACAO_ENTRADA are left out.
// With 400.00 in ordinary titles and 50.00 in a tax title this gives 400.00 where ValorPagoNota
// gives 450.00. BaseDosTitulos expects this one, since tax titles must not use up the invoice's
// own amount.
double ValorPagoSemImpostos(db::Connection &c, double sequencialNota)
{
    return valorNumero(c.scalar(QStringLiteral("SELECT COALESCE(SUM(VN.VALOR_PAGO), 0) FROM KORVA_MAT.VENCIMENTOS_NOTA VN "
                                               "JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR "
                                               "WHERE TP.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                nota(sequencialNota)));
}

// The invoice's total is used as it stands unless it is exactly zero and the ICMS transfer flag is
// 1. Only then is the value asked from ValorNotaTransferenciaICMS, so a transfer invoice with a
// total of its own keeps that total.
double TotalTitulosNota(db::Connection &c, const NotaParcelas &n, int nfeTransferenciaIcms)
{
    if (n.valorTotal == 0 && nfeTransferenciaIcms == 1)
        return ValorNotaTransferenciaICMS(c, n.sequencial);
    return n.valorTotal;
}

// Adds up the credited amount of the taxes withheld at source. A tax that generates its own
// payable title counts only when it is also marked CONSIDERA_VALOR_FINANCEIRO; one that generates
// no title counts regardless of that mark. A tax whose GERA_TITULO_PAGAR is null satisfies neither
// side and is left out.
double ValorRetidoNota(db::Connection &c, double sequencialNota)
{
    return valorNumero(c.scalar(QStringLiteral("SELECT SUM(T.IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T "
                                               "JOIN KORVA_FIS.TIPO_IMPOSTO I ON I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO "
                                               "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND I.RETENCAO_FONTE = 1 "
                                               "AND ((I.GERA_TITULO_PAGAR = 1 AND I.CONSIDERA_VALOR_FINANCEIRO = 1) OR I.GERA_TITULO_PAGAR = 0)"),
                                nota(sequencialNota)));
}

// Gives either the amount still open for titles or a warning, not both. With a total of 1000.00,
// 400.00 already in titles leaves a base of 600.00; 1000.00 leaves a base of 0 and no warning;
// 1000.01 gives the second warning. The zero test comes first because 0 against 0 would otherwise
// pass as a valid base of 0. On a warning, base keeps its default, so aviso has to be looked at
// first.
BaseTitulos BaseDosTitulos(double total, double pagoSemImpostos)
{
    BaseTitulos b;
    if (pagoSemImpostos == 0 && total == 0)
        b.aviso = QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!");
    else if (centavosDe(pagoSemImpostos) > centavosDe(total))
        b.aviso = QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!");
    else
        b.base = total - pagoSemImpostos;
    return b;
}

// Tells whether anything is left to pay after withholding. Each amount is rounded to the cent
// before subtracting, and the comparison is strict: a base of 100.00 with 100.00 withheld
// generates nothing, while 99.99 withheld leaves one cent and does.
bool GeraTitulos(double base, double retido)
{
    return centavosDe(arredonda(base)) - centavosDe(arredonda(retido)) > 0;
}

// Picks the company where the titles are to be paid, in three steps: the financial parameters of
// the current company, then the collection place set for the database user, then the current
// company itself. A later step is reached only when the earlier one gives null.
QVariant EmpresaLocalTitulo(db::Connection &c, const QVariant &empresaAtual, const QVariant &codigoEmpresaNota)
{
    const QVariant local = c.scalar(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                    Params{}.set(QStringLiteral("E"), numeroOuNulo(empresaAtual), ParamType::Float));
    if (!local.isNull())
        return local;
    // This lookup goes by the invoice's company, whereas the one before goes by the current
    // company. The two can differ, so the parameters must not be swapped. The user is the one of
    // the database session, compared without regard to case.
    const QVariant doUsuario = c.scalar(QStringLiteral("SELECT P.CODIGO_EMPRESA_LOCAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA P "
                                                       "WHERE UPPER(P.USUARIO) = UPPER(TRIM(USER)) AND P.CODIGO_EMPRESA = :E"),
                                        Params{}.set(QStringLiteral("E"), numeroOuNulo(codigoEmpresaNota), ParamType::Float));
    return doUsuario.isNull() ? empresaAtual : doUsuario;
}

// Finds who the titles are owed to. The invoice's own supplier wins; an empty or zero supplier
// code means the invoice was issued for a customer, who is accepted only if also registered as a
// supplier. When aviso is set, codigo is left unfilled.
FornecedorTitulo FornecedorDosTitulos(db::Connection &c, const NotaParcelas &n)
{
    FornecedorTitulo f;
    if (!valorVazio(n.codigoFornecedor) && valorNumero(n.codigoFornecedor) != 0) {
        f.codigo = n.codigoFornecedor;
        return f;
    }
    // The customer's entity must have a relationship whose type code is 3. Only the existence of a
    // row matters; the id_entidade it returns is not used.
    if (c.query(QStringLiteral("select /*PRG #1754*/ e.id_entidade from KORVA_VEN.ENTIDADE e, KORVA_VEN.RELACIONAMENTO_ENTIDADE r, KORVA_VEN.TIPO_ENTIDADE t "
                               "where e.codigo_entidade = :entidade and e.id_entidade = r.id_entidade "
                               "and r.id_tipo_entidade = t.id_tipo_entidade and t.codigo_tipo_entidade = 3"),
                Params{}.set(QStringLiteral("entidade"), numeroOuNulo(n.codigoCliente), ParamType::Float))
            .isEmpty()) {
        f.aviso = QStringLiteral("Atenção! Este cliente não é um fornecedor!");
        return f;
    }
    // The customer's code itself is handed on as the supplier code, which works because the check
    // above looked the entity up by that same code.
    f.codigo = n.codigoCliente;
    return f;
}

// Reads the freight rule and its instalments in a single query, one row per instalment with the
// rule's own columns repeated. Automatic generation requires three things at once: a freight
// category, a supplier that is a carrier with a parameter rule, and the global configuration
// switch.
FreteNota LeFreteNota(db::Connection &c, double sequencialNota)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT CASE WHEN COALESCE(CN.FRETE, 0) = 1 AND COALESCE(TR.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0 "
                       "AND (SELECT MAX(K.UTILIZA_FECHAMENTO_FIN_FRETE) FROM KORVA.CONFIG_KORVA K) = 1 THEN 1 ELSE 0 END GERA_TITULO_FRETE_AUTO, "
                       "P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO, COALESCE(RG.CRITERIO_APROVACAO_PARCELAS, 'T') CRITERIO_APROVACAO_PARCELAS, "
                       "(SELECT MAX(P2.NUMERO) FROM KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P2 "
                       " WHERE P2.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS) ULTIMA_PARCELA "
                       "FROM KORVA_MAT.NOTA_ENTRADA N "
                       "JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                       "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                       "LEFT JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = F.ID_ENTIDADE "
                       "LEFT JOIN KORVA_VEN.TRANSP_PARAMETROS_REGRAS RG ON RG.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS "
                       "LEFT JOIN KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P ON P.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS "
                       "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY P.NUMERO"),
        nota(sequencialNota));
    FreteNota f;
    // Happens when the invoice is unknown or its category does not exist, because the category is
    // an inner join. A supplier without a carrier or rule still gives one row, thanks to the left
    // joins.
    if (r.isEmpty())
        return f;
    // The rule's columns are the same on all rows, so the first row is enough.
    f.geraTituloFreteAuto = valorNumero(r.value(0, 0)) == 1;
    f.criterioAprovacao = valorTexto(r.value(0, 4));
    f.ultimaParcela = int(valorNumero(r.value(0, 5)));
    // A rule without instalments, or no rule at all, still yields a row whose NUMERO is null.
    // Skipping it leaves parcelas empty instead of adding an instalment numbered zero. The order
    // by NUMERO is kept, and ValoresParcelasFrete depends on it.
    for (int i = 0; i < r.rowCount(); ++i)
        if (!r.value(i, 1).isNull())
            f.parcelas.push_back({int(valorNumero(r.value(i, 1))), valorNumero(r.value(i, 2)), int(valorNumero(r.value(i, 3)))});
    return f;
}

// Splits base and withholding over the instalments in cents and returns the net amounts in the
// order of frete.parcelas. The last instalment takes the remainder, so nothing is lost to
// rounding. Base 100.00, withheld 5.00 and three instalments of 33.33%: shares of 33.33, 33.33 and
// 33.34, withholdings of 1.67, 1.67 and 1.66, net amounts of 31.66, 31.66 and 31.68, which add up
// to 95.00.
std::vector<double> ValoresParcelasFrete(double base, double retido, const FreteNota &frete)
{
    const qint64 baseC = centavosDe(base);
    const qint64 retidoC = centavosDe(retido);
    qint64 somaParte = 0;
    qint64 somaRetido = 0;
    std::vector<double> valores;
    for (const ParcelaFrete &p : frete.parcelas) {
        qint64 parte = 0;
        qint64 retida = 0;
        // The last instalment is recognised by its number, not by its place in the list. It must
        // come after the others, because its remainder is only right once their shares have been
        // summed.
        if (p.numero != frete.ultimaParcela) {
            parte = centavosDe(arredonda(p.percentual * base / 100.0));
            // The withheld share is rounded with ties away from zero, not through arredonda as the
            // base share is: half of 5 cents is 2.5 and becomes 3. Using one rounding for both
            // would shift cents between instalments.
            retida = qRound64(double(retidoC) * p.percentual / 100.0);
            somaParte += parte;
            somaRetido += retida;
        } else {
            // The percentage of the last instalment is not read. Whatever the others left goes
            // here, even if the registered percentages do not add up to 100.
            parte = baseC - somaParte;
            retida = retidoC - somaRetido;
        }
        valores.push_back(double(parte - retida) / 100.0);
    }
    return valores;
}

// True when the title kind of the invoice's category is among those granted to the database user.
// A category without a kind finds no match and therefore counts as not permitted.
bool EspecieCategoriaPermitida(db::Connection &c, const NotaParcelas &n)
{
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN, KORVA_FIN.ESPECIE_TITULO_USUARIO E "
                                   "WHERE CN.SEQUENCIAL_ESPECIE_TITULO = E.ID_ESPECIE_TITULO AND UPPER(E.USUARIO) = UPPER(TRIM(USER)) "
                                   "AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"),
                    Params{}.set(QStringLiteral("CATEGORIA"), numeroOuNulo(n.categoria), ParamType::Float))
                .isEmpty();
}

// Gets a title's number from the stored procedure COMPLEMENTO_TITULO, which receives the invoice,
// the company's complement setting and the invoice's complement number. It runs through the
// caller's ComandosNota, so inside GeraParcelasFrete it belongs to the same operation as the
// inserts.
QString NumeroTituloNota(ComandosNota &cmd, const NotaParcelas &n)
{
    const QVariant complemento = cmd.escalar(QStringLiteral("Select /*PRG #1754*/ COMPLEMENTO_TITULO FROM KORVA_MAT.PARAMETRO_MATERIAIS "
                                                            " where CODIGO_EMPRESA = :EMPRESA"),
                                             Params{}.set(QStringLiteral("EMPRESA"), numeroOuNulo(n.codigoEmpresa), ParamType::Float));
    Params p;
    p.set(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), n.sequencial, ParamType::Float);
    p.set(QStringLiteral("P_COMPLEMENTO_TITULO"), valorTexto(complemento), ParamType::String);
    p.set(QStringLiteral("p_numero_complemento"), numeroOuNulo(n.numeroComplemento), ParamType::Float);
    // The procedure answers in its fourth argument. The placeholder needs a bind of its own so
    // that the answer can be read back from p after the call.
    p.set(QStringLiteral("P_COMPLEMENTO_TITULO_NUMERO"), QString(), ParamType::String);
    cmd.executaSaida(QStringLiteral("BEGIN KORVA_FIN.COMPLEMENTO_TITULO(:P_SEQUENCIAL_NOTA_ENTRADA, :P_COMPLEMENTO_TITULO, :p_numero_complemento, "
                                    ":P_COMPLEMENTO_TITULO_NUMERO); END;"),
                     p);
    return p.value(QStringLiteral("P_COMPLEMENTO_TITULO_NUMERO")).toString();
}

// Creates one payable title per freight instalment and returns their keys in instalment order.
// Each round takes a key, inserts the title and then runs the package that generates its cost.
// With no instalments nothing is inserted and the list comes back empty.
std::vector<double> GeraParcelasFrete(db::Connection &c, const NotaParcelas &n, const FreteNota &frete, double base, double retido,
                                      const DadosTitulos &dados, GanchoComando gancho)
{
    // Covers all instalments together. An exception in any round leaves the function before
    // confirma is reached, so a partly generated set is not confirmed.
    OperacaoNota operacao(c);
    ComandosNota cmd(c, std::move(gancho));
    const std::vector<double> valores = ValoresParcelasFrete(base, retido, frete);
    std::vector<double> chaves;
    for (std::size_t i = 0; i < frete.parcelas.size(); ++i) {
        const ParcelaFrete &parcela = frete.parcelas[i];
        // The key is drawn before the insert because the cost block below and the returned list
        // both need it.
        const double chave = double(cmd.proximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR")));
        // The term runs from the entry date, not from the issue date of the invoice: entry on 10
        // March with 30 days falls due on 9 April. The title's DATA_EMISSAO is the entry date as
        // well.
        const QDate vencimento = n.dataEntrada.addDays(parcela.diasVencimento);
        Params p;
        p.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave, ParamType::Float);
        p.set(QStringLiteral("CODIGO_FORNECEDOR"), numeroOuNulo(dados.fornecedor), ParamType::Float);
        p.set(QStringLiteral("DATA_EMISSAO"), QDateTime(n.dataEntrada, QTime(0, 0)), ParamType::DateTime);
        p.set(QStringLiteral("DATA_VENCIMENTO"), QDateTime(vencimento, QTime(0, 0)), ParamType::DateTime);
        // valores was built from the same frete, so index i refers to the same instalment in both
        // lists.
        p.set(QStringLiteral("VALOR"), valores[i], ParamType::Float);
        p.set(QStringLiteral("NUMERO_TITULO"), NumeroTituloNota(cmd, n), ParamType::String);
        p.set(QStringLiteral("CODIGO_EMPRESA"), numeroOuNulo(n.codigoEmpresa), ParamType::Float);
        p.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), n.sequencial, ParamType::Float);
        p.set(QStringLiteral("CODIGO_EMPRESA_LOCAL"), numeroOuNulo(dados.empresaLocal), ParamType::Float);
        // INSERT ... SELECT from the invoice, so that the title takes over its CODIGO_INDICE; if
        // the invoice row did not exist, no title would be inserted and no error raised by the
        // statement. The single :DATA_VENCIMENTO bind fills both the original and the current due
        // date, and the title kind is the company's default.
        cmd.executa(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
                                   "DATA_VENCIMENTO, VALOR, NUMERO_TITULO, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA_LOCAL, MULTA, MORA_DIARIA, "
                                   "DESCONTO, VALOR_PAGO, ABATIMENTO, DESPESAS, DESCONTO_DIARIO, JUROS_MULTA, JUROS_MORA, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, "
                                   "CODIGO_INDICE, NUMERO_TITULO_BANCO) "
                                   "SELECT :SEQUENCIAL_TITULO_PAGAR, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO, :DATA_VENCIMENTO, :VALOR, "
                                   ":NUMERO_TITULO, :CODIGO_EMPRESA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPRESA_LOCAL, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                   "(SELECT PM.SEQUENCIAL_ESPECIE_DEFAULT FROM KORVA_MAT.PARAMETRO_MATERIAIS PM WHERE PM.CODIGO_EMPRESA = :CODIGO_EMPRESA), "
                                   "'M', N.CODIGO_INDICE, '.' FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                    p);
        // Only the first instalment can be approved right away, and only when the rule's criterion
        // is 'S' and there are more instalments after it. With a single instalment ultimaParcela
        // is 1 and the title keeps the approval status it was inserted with.
        const bool aprovada = frete.criterioAprovacao == QLatin1String("S") && parcela.numero == 1 && frete.ultimaParcela > 1;
        // The cost generation and the optional approval are sent as one PL/SQL block. The approval
        // part is appended between BEGIN and END, with its UPDATE enclosed by the calls that
        // enable and disable replication mode; these three have to stay together and in this
        // order.
        QString bloco = QStringLiteral("BEGIN \n  KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR); \n");
        if (aprovada)
            bloco += QStringLiteral("   KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;  \n"
                                    "   UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR "
                                    "AND SITUACAO_APROVACAO <> 'A' ; \n"
                                    "   KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; \n");
        bloco += QStringLiteral("END; ");
        Params q = nota(n.sequencial);
        q.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave, ParamType::Float);
        cmd.executa(bloco, q);
        chaves.push_back(chave);
    }
    operacao.confirma();
    return chaves;
}

// Chooses the title kind for a new title among those granted to the database user. The kind of the
// invoice's category comes first, then the default of the invoice's company. If neither is
// granted, erro is filled and especie stays unset.
EspecieTitulo EspecieTituloPreparado(db::Connection &c, const NotaParcelas &n)
{
    EspecieTitulo e;
    const QVariant daCategoria = c.scalar(QStringLiteral("SELECT CN.SEQUENCIAL_ESPECIE_TITULO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN, "
                                                         "KORVA_FIN.ESPECIE_TITULO_USUARIO E WHERE CN.SEQUENCIAL_ESPECIE_TITULO = E.ID_ESPECIE_TITULO "
                                                         "AND UPPER(E.USUARIO) = UPPER(TRIM(USER)) AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"),
                                          Params{}.set(QStringLiteral("CATEGORIA"), numeroOuNulo(n.categoria), ParamType::Float));
    // A kind of zero is treated like none at all and leads on to the company's default.
    if (valorNumero(daCategoria) != 0) {
        e.especie = daCategoria;
        return e;
    }
    Params p;
    p.set(QStringLiteral("codigo_empresa"), numeroOuNulo(n.codigoEmpresa), ParamType::Float);
    const db::ResultSet r = c.query(QStringLiteral("SELECT t.sequencial_especie_default FROM korva_mat.parametro_materiais t, korva_fin.especie_titulo_usuario u "
                                                   " WHERE t.codigo_empresa = :codigo_empresa"
                                                   "   AND u.id_especie_titulo = t.sequencial_especie_default"
                                                   "   AND UPPER(u.usuario) = UPPER(TRIM(USER))"),
                                    p);
    // The join with the user's kinds means an empty result covers several cases alike: no
    // parameters for the company, no default kind, or a default the user may not use.
    if (r.isEmpty())
        e.erro = QStringLiteral("Espécie de Título não permitida para o usuário! Verifique!");
    else
        e.especie = r.value(0, 0);
    return e;
}

// Reads a date typed as dd/MM/yyyy, ignoring surrounding blanks. Text that is no real date, such
// as 31/02/2024, gives hoje instead of an error.
QDate DataVencimentoPedido(const QString &texto, const QDate &hoje)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : hoje;
}

// Proposes a due date as dd/MM/yyyy text, trying the sales orders of the invoice's bulletins, then
// the payment forms of its purchase orders, then the company's minimum term. An empty string means
// no proposal. The terms count from the issue date, while PreparaTituloNota counts from the entry
// date.
QString VencimentoCondicaoPagamento(db::Connection &c, const NotaParcelas &n)
{
    // Only the first row is used, so the ORDER BY of the query passed in decides which term
    // applies. Issued on 10/01/2024 with terms of 30, 60 and 90 days in ascending order, the
    // result is 09/02/2024. Without a valid issue date there is nothing to count from.
    const auto vencimento = [&n](const db::ResultSet &dias) {
        if (dias.isEmpty() || !n.dataEmissao.isValid())
            return QString();
        return n.dataEmissao.addDays(qint64(valorNumero(dias.value(0, 0)))).toString(QStringLiteral("dd/MM/yyyy"));
    };
    ComandosNota cmd(c);
    // The session list is emptied before use because the condition further down takes in whatever
    // is stored under this key, including orders of an invoice handled before.
    LimpaListaSessao(cmd, ChaveListaPedidosBoletim);
    const db::ResultSet boletins = c.query(SQLBoletinsNota(), nota(n.sequencial));
    if (!boletins.isEmpty()) {
        const int coluna = boletins.columnIndex(QStringLiteral("SEQUENCIAL_PEDIDO"));
        // A bulletin need not have a sales order; those without one add nothing to the list.
        for (int i = 0; i < boletins.rowCount(); ++i)
            if (!boletins.value(i, coluna).isNull())
                InsereListaSessao(cmd, ChaveListaPedidosBoletim, valorNumero(boletins.value(i, coluna)));
        // Takes the shortest term among the payment conditions of all the listed orders. The
        // result is returned even when empty: once an invoice has bulletins, purchase orders and
        // the company's minimum are no longer tried.
        return vencimento(c.query(QStringLiteral("SELECT PC.QUANTIDADE_DIAS FROM KORVA_VEN.PEDIDO P "
                                                 "JOIN KORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO "
                                                 "JOIN KORVA_VEN.PARCELA_CONDICAO PC ON PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO "
                                                 "WHERE ") +
                                      CondicaoListaSessao(QStringLiteral("P.SEQUENCIAL_PEDIDO")) +
                                      QStringLiteral(" ORDER BY PC.QUANTIDADE_DIAS"),
                                  Params{}.set(QStringLiteral("CHAVE_LISTA"), ChaveListaPedidosBoletim, ParamType::Integer)));
    }
    // Without a delivered purchase order the search ends here, so the company's minimum term below
    // applies only to invoices that have one.
    if (c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"), nota(n.sequencial))
            .isEmpty())
        return QString();
    // A payment form without days gives no date, as one that would fall before the issue.
    const QString doProcesso = vencimento(c.query(
        QStringLiteral("SELECT FP.DIAS FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE O "
                       "JOIN KORVA_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA "
                       "JOIN KORVA_MAT.PAGAMENTO_COMPRA PC ON PC.ANO_PROCESSO = OC.ANO_PROCESSO AND PC.NUMERO_PROCESSO = OC.NUMERO_PROCESSO "
                       "AND PC.CODIGO_FORNECEDOR = OC.CODIGO_FORNECEDOR "
                       "JOIN KORVA_MAT.FORMA_PAGAMENTO FP ON FP.ID_FORMA_PAGAMENTO = PC.ID_FORMA_PAGAMENTO "
                       "WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND FP.DIAS >= 0 "
                       "ORDER BY PC.DATA_VENCIMENTO, PC.ID_PAGAMENTO_COMPRA"),
        nota(n.sequencial)));
    // The earliest purchase payment comes first through the ORDER BY. Only if no payment form
    // gives a term does the company's minimum decide, and that only when it is above zero.
    if (!doProcesso.isEmpty())
        return doProcesso;
    return vencimento(c.query(QStringLiteral("SELECT DIAS_MINIMO_VENCIMENTO FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E AND DIAS_MINIMO_VENCIMENTO > 0"),
                              Params{}.set(QStringLiteral("E"), numeroOuNulo(n.codigoEmpresa), ParamType::Float)));
}

// Builds the initial field values of a new title without inserting it. The due date and the
// discount are settled first because several of the fields below depend on them. The title kind is
// not among the values; EspecieTituloPreparado determines that.
TituloPreparado PreparaTituloNota(db::Connection &c, const PedidoTituloPreparado &pedido)
{
    const NotaParcelas &n = pedido.nota;
    TituloPreparado t;
    Registro &v = t.valores;
    v.insert(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), n.sequencial);
    v.insert(QStringLiteral("CODIGO_EMPRESA"), n.codigoEmpresa);
    v.insert(QStringLiteral("CODIGO_EMPRESA_LOCAL"), pedido.dados.empresaLocal);

    // The minimum due term of the company, and the financial switches of the invoice's company.
    const db::ResultSet fin = c.query(QStringLiteral("SELECT DIAS_MINIMO_VENCIMENTO FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                      Params{}.set(QStringLiteral("E"), numeroOuNulo(n.codigoEmpresa), ParamType::Float));
    // The due date is the latest of the candidates. Entry on 01/03/2024 with a minimum term of 10
    // days gives 11/03/2024; an order date of 05/03 leaves that as it is, and one of 20/03
    // replaces it.
    QDate vencimento = n.dataEntrada;
    if (!fin.isEmpty() && valorNumero(fin.value(0, 0)) > 0)
        vencimento = n.dataEntrada.addDays(qint64(valorNumero(fin.value(0, 0))));

    // The contractual discount of the occurrence bulletins' sales orders.
    double taxaDesconto = 0;
    double desconto = 0;
    const QVariant geraDesconto = c.scalar(QStringLiteral("SELECT GERA_DESC_TIT_ACORDO_COMERCIAL FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                           Params{}.set(QStringLiteral("E"), numeroOuNulo(n.codigoEmpresa), ParamType::Float));
    if (valorNumero(geraDesconto) == 1) {
        // The order items of the products the bulletins name, not every item of their orders.
        const db::ResultSet r = c.query(QStringLiteral("SELECT MAX(COALESCE(IP.DESCONTO_CONTRATUAL, 0)) DESCONTO_CONTRATUAL FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B "
                                                       "JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV "
                                                       "JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO "
                                                       "AND IP.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO "
                                                       "WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                        nota(n.sequencial));
        // MAX gives back a row even when no bulletin matches, with null in it, so checking for an
        // empty result alone would not be enough.
        if (!r.isEmpty() && !r.value(0, 0).isNull()) {
            taxaDesconto = valorNumero(r.value(0, 0));
            // The amount in money serves only to decide whether there is a discount to record. A
            // rate of 2 on a total of 1000.00 gives 20.00 and is recorded; a rate of 0.01 on 10.00
            // rounds to 0.00 and is dropped.
            desconto = arredonda(taxaDesconto * pedido.total / 100.0);
        }
    }

    if (!pedido.vencimentoPedido.trimmed().isEmpty()) {
        // Set whenever an order date was supplied, even if that date turns out earlier and the
        // minimum term prevails. It must not be read as saying which date won.
        t.vencimentoDoPedido = true;
        // Text that cannot be read as a date counts as the server's current day, which can then
        // still push the due date forward.
        const QDate doPedido = DataVencimentoPedido(pedido.vencimentoPedido, pedido.hojeServidor);
        if (doPedido > vencimento)
            vencimento = doPedido;
    }
    const QDateTime vencimentoHora(vencimento, QTime(0, 0));
    v.insert(QStringLiteral("CODIGO_FORNECEDOR"), pedido.dados.fornecedor);
    v.insert(QStringLiteral("DATA_EMISSAO"), QDateTime(n.dataEntrada, QTime(0, 0)));
    v.insert(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), vencimentoHora);
    v.insert(QStringLiteral("DATA_VENCIMENTO"), vencimentoHora);
    v.insert(QStringLiteral("ORIGEM"), QStringLiteral("M"));
    // Net of withholding, and not rounded here. The caller is expected to have passed a base that
    // GeraTitulos accepts, since nothing here stops a zero or negative value.
    v.insert(QStringLiteral("VALOR"), pedido.base - pedido.retido);
    v.insert(QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("."));
    v.insert(QStringLiteral("CODIGO_EMPENHO"), c.scalar(QStringLiteral("SELECT CODIGO_EMPENHO FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                                        Params{}.set(QStringLiteral("F"), numeroOuNulo(pedido.dados.fornecedor), ParamType::Float)));
    v.insert(QStringLiteral("CODIGO_INDICE"), n.codigoIndice);
    if (desconto > 0) {
        // The rate is stored, not the amount computed above, which is why the type is set to "%".
        // Changing one of the two without the other would turn a 2% discount into 2.00 in money or
        // the reverse.
        v.insert(QStringLiteral("DESCONTO"), taxaDesconto);
        // The discount holds until the due date, or until today when the due date has already
        // passed, so that it does not start out expired.
        v.insert(QStringLiteral("DATA_DESCONTO"), pedido.hojeServidor > vencimento ? QDateTime(pedido.hojeServidor, QTime(0, 0)) : vencimentoHora);
        v.insert(QStringLiteral("DESC_TIPO_DESCONTO"), QStringLiteral("%"));
    }
    v.insert(QStringLiteral("DESCRICAO_INDICE"), c.scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :I"),
                                                          Params{}.set(QStringLiteral("I"), numeroOuNulo(n.codigoIndice), ParamType::Float)));
    ComandosNota cmd(c);
    // Asks the database procedure for the number through a ComandosNota without a hook, as no step
    // of this preparation is reported to the caller.
    v.insert(QStringLiteral("NUMERO_TITULO"), NumeroTituloNota(cmd, n));
    v.insert(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), c.scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                                                 Params{}.set(QStringLiteral("F"), numeroOuNulo(pedido.dados.fornecedor), ParamType::Float)));
    return t;
}

// Records the cost share of a title from the invoice's purchase order and returns the number of
// rows inserted, 0 or 1. The share is order total times index factor, divided by the invoice
// total, times the title's value: an order of 500.00 with factor 2 against a total of 2000.00 and
// a title of 300.00 gives 150.00.
int GeraCustoTituloPreparado(db::Connection &c, double sequencialNota, double titulo, double total, const QVariant &dataSistemaCusto)
{
    const QDate sistema = valorData(dataSistemaCusto);
    // No start date means the cost system is not in use for this case, and total is the divisor
    // below, so zero or less must not get through.
    if (!sistema.isValid() || total <= 0)
        return 0;
    // Only orders with an expense commitment code and a company with a cost object qualify. When
    // the invoice has several, the rows are sorted by delivery and only the first is used, so the
    // cost is not spread over all orders.
    const db::ResultSet r = c.query(QStringLiteral("SELECT E.CODIGO_OBJETO_CUSTO, OC.CODIGO_EMPENHO, OC.VALOR_TOTAL, OC.CODIGO_INDICE, N.DATA_EMISSAO, TP.VALOR, "
                                                   "N.DATA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR TP "
                                                   "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                                   "JOIN KORVA_MAT.ORDEM_COMPRA_ENTREGUE OE ON OE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                                                   "JOIN KORVA_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OE.ANO_ORDEM_COMPRA "
                                                   "AND OC.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA "
                                                   "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TP.CODIGO_EMPRESA "
                                                   "WHERE TP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR "
                                                   "AND E.CODIGO_OBJETO_CUSTO IS NOT NULL AND OC.CODIGO_EMPENHO IS NOT NULL "
                                                   "ORDER BY OE.ID_ORDEM_COMPRA_ENTREGUE"),
                                    nota(sequencialNota).set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo, ParamType::Float));
    if (r.isEmpty())
        return 0;
    const QDate entrada = valorData(r.value(0, 6));
    // Invoices entered before the cost system's start date get no cost row; one entered on that
    // very day does.
    if (!entrada.isValid() || sistema > entrada)
        return 0;
    // The order's value is converted with its index at the invoice's issue date. A factor of zero
    // would wipe out the share, so it is replaced by 1, which leaves the order's value
    // unconverted.
    double fator = valorNumero(c.scalar(QStringLiteral("SELECT KORVA_FIN.VALOR_INDICE(:I, :D) FROM DUAL"),
                                        Params{}
                                            .set(QStringLiteral("I"), numeroOuNulo(r.value(0, 3)), ParamType::Float)
                                            .set(QStringLiteral("D"), r.value(0, 4), ParamType::DateTime)));
    if (fator == 0)
        fator = 1;
    // The database's ROUND: a tie away from zero.
    const double valor = double(centavosDe(((valorNumero(r.value(0, 2)) * fator) / total) * valorNumero(r.value(0, 5)))) / 100.0;
    // Written directly on the connection, with no OperacaoNota opened here, so grouping it with
    // the title's own insert is up to the caller.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, "
                             "VALOR) VALUES (:I, :T, :O, :E, :V)"),
              Params{}
                  .set(QStringLiteral("I"), double(c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR"))), ParamType::Float)
                  .set(QStringLiteral("T"), titulo, ParamType::Float)
                  .set(QStringLiteral("O"), r.value(0, 0), ParamType::Float)
                  .set(QStringLiteral("E"), r.value(0, 1), ParamType::Float)
                  .set(QStringLiteral("V"), valor, ParamType::Float));
    return 1;
}

// Goes through the invoice's purchase orders and links to the invoice the paid advance of each,
// until the invoice is covered. Returns how many advances were linked. The list of advances is the
// one for the supplier group in chaveGrupo and the given company, so an order's advance outside it
// is not found.
int VinculaAdiantamentosOrdens(db::Connection &c, double sequencialNota, const QVariant &codigoEmpresa, const QString &chaveGrupo,
                               double valorTotal, const std::function<void(const QString &)> &informa)
{
    const db::ResultSet ordens = c.query(QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE "
                                                        "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY ID_ORDEM_COMPRA_ENTREGUE"),
                                         nota(sequencialNota));
    const Params lista = Params{}
                             .set(QStringLiteral("CGC_FORNECEDOR"), chaveGrupo)
                             .set(QStringLiteral("CODIGO_EMPRESA"), numeroOuNulo(codigoEmpresa), ParamType::Float);
    int vinculados = 0;
    for (int i = 0; i < ordens.rowCount(); ++i) {
        // The covered amount is read again for each order because a link made in an earlier round
        // can change it. Once it reaches valorTotal, the remaining orders are passed over.
        if (ValorPagoNota(c, sequencialNota) >= valorTotal)
            continue;
        const qint64 ano = qint64(valorNumero(ordens.value(i, 0)));
        const qint64 numero = qint64(valorNumero(ordens.value(i, 1)));
        // The list as it stands now: an advance linked for an earlier order may have left it.
        const db::ResultSet adiantamentos = c.query(items::sqlTitulosAdiantamento(), lista);
        const int colAno = adiantamentos.columnIndex(QStringLiteral("ANO_ORDEM_COMPRA"));
        const int colNumero = adiantamentos.columnIndex(QStringLiteral("NUMERO_ORDEM_COMPRA"));
        for (int a = 0; a < adiantamentos.rowCount(); ++a) {
            // The list holds advances of the whole supplier group, so year and number must both
            // match; order numbers alone can repeat from one year to the next.
            if (qint64(valorNumero(adiantamentos.value(a, colAno))) != ano || qint64(valorNumero(adiantamentos.value(a, colNumero))) != numero)
                continue;
            // Only the order's first advance counts, and only once it is paid.
            if (!adiantamentos.value(a, adiantamentos.columnIndex(QStringLiteral("DATA_BAIXA"))).isNull()) {
                const double titulo = valorNumero(adiantamentos.value(a, adiantamentos.columnIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))));
                const Params p = nota(sequencialNota).set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo, ParamType::Float);
                c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                         "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                          p);
                // Read after the link is made, so that the message shows the amount
                // VENCIMENTOS_NOTA now holds for this invoice and title, rather than the full
                // value of the advance.
                const double compensado = valorNumero(c.scalar(QStringLiteral("SELECT SUM(VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA "
                                                                               "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                                                               "AND SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                                                                p));
                ++vinculados;
                // The callback is optional, and calling an empty std::function would throw.
                if (informa)
                    informa(QStringLiteral("Atenção! Adiantamento gerado a partir da Ordem de Compra %1/%2 incluído automaticamente.\rTítulo: %3 Valor Compensado: %4")
                                .arg(ano)
                                .arg(numero)
                                .arg(adiantamentos.value(a, adiantamentos.columnIndex(QStringLiteral("NUMERO_TITULO"))).toString().trimmed())
                                .arg(QString::number(compensado, 'f', 2)));
            }
            // Placed outside the paid test on purpose: an unpaid first advance also ends the
            // search, so a later paid one of the same order is not linked in its place.
            break;
        }
    }
    return vinculados;
}

// Query for the advances linked to the invoice that still have something to compensate, with
// totals repeated on the rows. Besides the invoice key it needs :CGC_FORNECEDOR and
// :CODIGO_EMPRESA, the binds that the embedded advances query receives elsewhere in this code too.
QString SQLRessarcimentoNota()
{
    // An advance counts as linked through either route, an amount in VENCIMENTOS_NOTA or the
    // invoice key on the title itself.
    const QString vinculado = QStringLiteral(
        "(EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR "
        "AND V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) OR EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_PAGAR P "
        "WHERE P.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR AND P.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))");
    // What the invoice has already counted from titles of origin 'A' or 'T'. It is added to the
    // open values so that SALDO_ADIANTAMENTO covers used and unused parts alike.
    const QString contado = QStringLiteral(
        "COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V JOIN KORVA_FIN.TITULO_PAGAR P "
        "ON P.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "AND P.ORIGEM IN ('A', 'T')), 0)");
    // The two window sums work on different sets. SALDO_ADIANTAMENTO is computed before the
    // positive-balance filter, TOTAL_SALDO_COMPENSAR after it. Advances with 100.00 and 50.00
    // open, the second with 50.00 of open reimbursement, and 200.00 already counted: one row
    // remains, with 350.00 and 100.00. Moving the filter inward would lower the first figure.
    return QStringLiteral("SELECT R.SEQUENCIAL_TITULO_PAGAR, R.NUMERO_TITULO, R.VALOR_SALDO, R.SALDO_ADIANTAMENTO, R.SALDO_COMPENSAR, "
                          "SUM(R.SALDO_COMPENSAR) OVER () TOTAL_SALDO_COMPENSAR FROM (SELECT A.SEQUENCIAL_TITULO_PAGAR, A.NUMERO_TITULO, "
                          "A.VALOR_ABERTO VALOR_SALDO, A.VALOR_ABERTO - A.RESSARCIMENTO_ABERTO SALDO_COMPENSAR, ") +
           contado + QStringLiteral(" + SUM(A.VALOR_ABERTO) OVER () SALDO_ADIANTAMENTO FROM (") + items::sqlTitulosAdiantamento() +
           QStringLiteral(") A WHERE ") + vinculado +
           QStringLiteral(") R WHERE R.SALDO_COMPENSAR > 0 ORDER BY R.SEQUENCIAL_TITULO_PAGAR");
}

// Finds the supplier group and company from the invoice and condenses SQLRessarcimentoNota into
// two totals. It reads through the caller's ComandosNota, so the figures come from the same
// channel as the commands the caller runs.
RessarcimentoNota LeRessarcimentoNota(ComandosNota &cmd, double sequencialNota)
{
    const db::ResultSet n = cmd.consulta(QStringLiteral("SELECT N.CODIGO_EMPRESA, F.CGC, F.CGC_MATRIZ FROM KORVA_MAT.NOTA_ENTRADA N "
                                                        "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                                        "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                                         nota(sequencialNota));
    RessarcimentoNota r;
    if (n.isEmpty())
        return r;
    // Only the two registration numbers are filled, as they are what the supplier's group key is
    // built from here.
    items::NotaDialogo grupo;
    grupo.cgcFornecedor = valorTexto(n.value(0, 1));
    grupo.cgcMatriz = valorTexto(n.value(0, 2));
    const db::ResultSet q = cmd.consulta(SQLRessarcimentoNota(), nota(sequencialNota)
                                                                     .set(QStringLiteral("CGC_FORNECEDOR"), items::chaveGrupoFornecedor(grupo))
                                                                     .set(QStringLiteral("CODIGO_EMPRESA"), numeroOuNulo(n.value(0, 0)), ParamType::Float));
    // Also the outcome when linked advances exist but none has a balance left to compensate. The
    // totals then stay at their defaults, and temLinhas is what tells this apart from real
    // figures.
    if (q.isEmpty())
        return r;
    r.temLinhas = true;
    // Both totals are window sums and equal on all rows, so the first row is enough.
    r.saldoAdiantamento = valorNumero(q.value(0, q.columnIndex(QStringLiteral("SALDO_ADIANTAMENTO"))));
    r.totalSaldoCompensar = valorNumero(q.value(0, q.columnIndex(QStringLiteral("TOTAL_SALDO_COMPENSAR"))));
    return r;
}

// MAX with COALESCE gives 0 when the company has no parameters row, so an unconfigured company
// counts as not using compensation.
bool UtilizaCompensacao(db::Connection &c, const QVariant &empresa)
{
    return valorNumero(c.scalar(QStringLiteral("SELECT COALESCE(MAX(UTILIZA_COMPENSACAO_FINANCEIRA), 0) FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                Params{}.set(QStringLiteral("E"), numeroOuNulo(empresa), ParamType::Float))) == 1;
}

// Sums what a customer still owes on receivables not yet settled. Titles whose open value is zero
// or negative are filtered out, so a credit on one title does not reduce the total of the others.
double ReceberAbertosParceiro(db::Connection &c, const QVariant &codigoCliente)
{
    // What is open of each title is the receivables package's business.
    return valorNumero(c.scalar(QStringLiteral("SELECT SUM(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)) FROM KORVA_FIN.TITULO_RECEBER T "
                                               "WHERE T.CODIGO_CLIENTE = :CLIENTE AND T.DATA_BAIXA IS NULL "
                                               "AND KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) > 0"),
                                Params{}.set(QStringLiteral("CLIENTE"), numeroOuNulo(codigoCliente), ParamType::Float)));
}

// Ties the invoice's compensated receivables to a payable title. If the compensation rows were
// just inserted, those of the given receivables receive the title's key; otherwise the existing
// rows are copied for this title, unless it already has some. The second case is meant for a
// further title of the same invoice, and repeating the call does not duplicate rows.
void RegistraCompensacaoTitulo(db::Connection &c, double sequencialNota, double titulo, bool inseriuCompensacao, const std::vector<double> &recebiveis,
                               GanchoComando gancho)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c, std::move(gancho));
    Params p = nota(sequencialNota);
    p.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo, ParamType::Float);
    if (inseriuCompensacao) {
        // The receivables reach the UPDATE through the session list, which is emptied before so
        // that leftovers do not match, and again afterwards so that nothing remains for the next
        // use of this key.
        LimpaListaSessao(cmd, ChaveListaCompensacao);
        for (const double r : recebiveis)
            InsereListaSessao(cmd, ChaveListaCompensacao, r);
        // Added only in this branch, since the statements in the other branch have no :CHAVE_LISTA
        // placeholder.
        p.set(QStringLiteral("CHAVE_LISTA"), ChaveListaCompensacao, ParamType::Integer);
        cmd.executa(QStringLiteral("update korva_mat.nota_entrada_compensacao set sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR "
                                   "where sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA AND ") +
                        CondicaoListaSessao(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_COMPENSACAO.SEQUENCIAL_TITULO_RECEBER")),
                    p);
        LimpaListaSessao(cmd, ChaveListaCompensacao);
    } else if (cmd.consulta(QStringLiteral("SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                           "AND SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                            p)
                   .isEmpty()) {
        // The grouping copies a receivable once however many titles it is already tied to. With
        // receivable 10 tied to titles 7 and 8, a call for title 9 adds one row for 10, not two.
        cmd.executa(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_COMPENSACAO (ID_NOTA_ENTRADA_COMPENSACAO, SEQUENCIAL_NOTA_ENTRADA, "
                                   "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR) "
                                   "SELECT NULL, C.SEQUENCIAL_NOTA_ENTRADA, C.SEQUENCIAL_TITULO_RECEBER, :SEQUENCIAL_TITULO_PAGAR "
                                   "FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO C WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                   "GROUP BY C.SEQUENCIAL_NOTA_ENTRADA, C.SEQUENCIAL_TITULO_RECEBER"),
                    p);
    }
    operacao.confirma();
}

// Clears all titles from the invoice, both those pointing at it and those counted against it.
// Advances exist independently of the invoice and are only detached; the others are deleted. The
// result is the number of titles handled, detached ones included.
int ExcluiTitulosNota(db::Connection &c, double sequencialNota, GanchoComando gancho)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c, std::move(gancho));
    const db::ResultSet r = cmd.consulta(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.ORIGEM FROM KORVA_FIN.TITULO_PAGAR T WHERE ") +
                                             QString::fromLatin1(kTitulosDaNota) + QStringLiteral(" ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR"),
                                         nota(sequencialNota));
    for (int i = 0; i < r.rowCount(); ++i) {
        Params p = nota(sequencialNota);
        p.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), r.value(i, 0).toDouble(), ParamType::Float);
        const QString origem = valorTexto(r.value(i, 1));
        // Origins 'A' and 'T' are the ones SQLRessarcimentoNota treats as advances. Such a title
        // may serve other invoices too, so only the amounts counted against this invoice are
        // removed and the title itself stays.
        if (origem == QLatin1String("A") || origem == QLatin1String("T")) {
            cmd.executa(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"), p);
            cmd.executa(QStringLiteral("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                       "AND SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                        p);
        } else {
            // Nothing of the title outlives it: its amount counted against the invoice and its cost split go too.
            cmd.executa(QStringLiteral("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"), p);
            cmd.executa(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"), p);
            // The title goes last, after the rows that refer to it by key.
            cmd.executa(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"), p);
        }
    }
    operacao.confirma();
    return r.rowCount();
}

// Takes a single title off the invoice without deleting it, by undoing both routes of the link.
// Unlike ExcluiTitulosNota it does so whatever the title's origin.
void DesvinculaTituloNota(db::Connection &c, double sequencialNota, double titulo, const QVariant &fornecedor, GanchoComando gancho)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c, std::move(gancho));
    Params p = nota(sequencialNota);
    p.set(QStringLiteral("sequencial_titulo_pagar"), titulo, ParamType::Float);
    p.set(QStringLiteral("codigo_fornecedor"), numeroOuNulo(fornecedor), ParamType::Float);
    cmd.executa(QStringLiteral("Update Korva_Fin.Titulo_Pagar set sequencial_nota_entrada = null Where Sequencial_titulo_pagar = :sequencial_titulo_pagar "), p);
    // Rows without a supplier are included. If fornecedor is bound as null the equality matches
    // nothing, and only those rows are deleted.
    cmd.executa(QStringLiteral("delete from korva_mat.vencimentos_nota where sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"
                               "  and (codigo_fornecedor = :codigo_fornecedor OR codigo_fornecedor IS NULL)"
                               "  and sequencial_titulo_pagar = :sequencial_titulo_pagar"),
                p);
    operacao.confirma();
}

// Has the payables package update the tax title's dates. The block contains its own COMMIT, which
// also commits whatever else is pending in the same session, so it must not be called in the
// middle of an operation that may still have to be undone.
void AtualizaImpostosTitulo(db::Connection &c, double sequencialNota, const QVariant &tributacao, const QVariant &empresa)
{
    Params p;
    p.set(QStringLiteral("p_sequencial_nota_entrada"), sequencialNota, ParamType::Float);
    p.set(QStringLiteral("p_seq_tributacao_entrada"), numeroOuNulo(tributacao), ParamType::Float);
    p.set(QStringLiteral("p_codigo_empresa"), numeroOuNulo(empresa), ParamType::Float);
    c.execute(QStringLiteral("BEGIN\n korva_fin.pkg_titulo_pagar.atualizaimpostotitulodatapgto(:p_sequencial_nota_entrada,:p_seq_tributacao_entrada,"
                             ":p_codigo_empresa) ;\n  COMMIT; \nEND;"),
              p);
}

// Lists the invoice's titles in two disjoint halves: titles pointing at it that have no
// VENCIMENTOS_NOTA row for any invoice, and titles counted against it there. The exclusion keeps a
// title from appearing twice. VALOR_TITULO is the full value in the first half and the counted
// part in the second: a 500.00 title with 200.00 counted shows 200.00. VALOR_TOTAL is the total of
// the row's own half, not of both.
QString SQLTitulosPagarNota()
{
    return QStringLiteral(
        "SELECT * FROM ("
        "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, T.VALOR VALOR_TITULO, T.VALOR_PAGO, T.DESPESAS, T.ABATIMENTO, "
        "T.DESCONTO, T.MULTA, T.MORA_DIARIA, T.ORIGEM, T.SITUACAO_APROVACAO, T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.CODIGO_EMPRESA, T.CODIGO_FORNECEDOR, "
        "I.CIFRA, (SELECT SUM(X.VALOR) FROM KORVA_FIN.TITULO_PAGAR X WHERE X.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        " AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = X.SEQUENCIAL_TITULO_PAGAR)) VALOR_TOTAL "
        "FROM KORVA_FIN.TITULO_PAGAR T LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE "
        "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) "
        "UNION ALL "
        "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, VN.VALOR_PAGO VALOR_TITULO, T.VALOR_PAGO, T.DESPESAS, T.ABATIMENTO, "
        "T.DESCONTO, T.MULTA, T.MORA_DIARIA, T.ORIGEM, T.SITUACAO_APROVACAO, T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.CODIGO_EMPRESA, T.CODIGO_FORNECEDOR, "
        "I.CIFRA, (SELECT SUM(V2.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V2 WHERE V2.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL "
        "FROM KORVA_MAT.VENCIMENTOS_NOTA VN JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR "
        "LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE "
        "WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) Q ORDER BY DATA_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR");
}

// Lists the receivables compensated with the invoice. EXISTS is used instead of a join because a
// receivable can be tied to several payable titles, as RegistraCompensacaoTitulo does, and would
// then appear several times.
QString SQLTitulosCompensadosNota()
{
    return QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, T.MORA_DIARIA, T.MULTA, I.CIFRA, "
        "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO, 0.0 VALOR_COMPENSADO "
        "FROM KORVA_FIN.TITULO_RECEBER T LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE "
        "WHERE EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO C WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "              AND C.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) "
        "ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER");
}

// The tab is shown when the company uses compensation and the invoice's category is not a return.
// An unknown or empty category gives 0 and so does not hide it.
bool AbaTitulosCompensadosVisivel(db::Connection &c, const QVariant &empresa, const QVariant &categoria)
{
    if (!UtilizaCompensacao(c, empresa))
        return false;
    return valorNumero(c.scalar(QStringLiteral("SELECT COALESCE(MAX(DEVOLUCAO), 0) FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                Params{}.set(QStringLiteral("C"), numeroOuNulo(categoria), ParamType::Float))) == 0;
}

// Decides the buttons while moving through the titles. For situation 'F' it returns nullopt,
// meaning no decision, which the caller must not confuse with a set of buttons switched off.
std::optional<BotoesTitulo> BotoesRolagemTitulo(const QString &situacao, bool temTitulo, bool tituloImpostoRetido, int creditoIcmsAtivoPermanente,
                                                bool adicionaAtual)
{
    if (situacao == QLatin1String("F"))
        return std::nullopt;
    BotoesTitulo b;
    // The add button does not depend on the current title, so its present state is carried over
    // rather than worked out anew.
    b.adiciona = adicionaAtual;
    if (temTitulo) {
        b.modifica = creditoIcmsAtivoPermanente == 0;
        // Deleting is stricter than modifying: a title of withheld tax can be modified but not
        // deleted. With no title selected, neither is computed and both keep their defaults.
        b.exclui = creditoIcmsAtivoPermanente == 0 && !tituloImpostoRetido;
    }
    return b;
}

// Overrides the buttons according to the category. A value of 2 in obrigatorioTituloPagar is
// tested first and wins over the contract case, giving the default set. For a contract expense
// only modifying is considered. In all other cases nullopt leaves the decision elsewhere.
std::optional<BotoesTitulo> ControlaBotoesTitulosPagar(int obrigatorioTituloPagar, int contratoDespesa, bool temTitulos, int creditoIcmsAtivoPermanente)
{
    if (obrigatorioTituloPagar == 2)
        return BotoesTitulo{};
    if (contratoDespesa == 1) {
        BotoesTitulo b;
        b.modifica = temTitulos && creditoIcmsAtivoPermanente == 0;
        return b;
    }
    return std::nullopt;
}

// Contracts of a supplier that still have open, unclaimed titles. With titles of 100.00 settled,
// 200.00 open and 300.00 open but referenced by another invoice, the pending value is 200.00. A
// contract with nothing pending sums to 0 and drops out. The shared condition refers to the title
// as P and also needs :SEQUENCIAL_NOTA_ENTRADA bound.
QString SQLPesquisaContratos()
{
    return QStringLiteral("SELECT * FROM (SELECT C.ID_CONTRATO \"Contrato\", C.DESCRICAO \"Descrição\", TC.ID_TIPO_CONTRATO \"Tipo\", "
                          "TC.TIPO \"Descrição Tipo\", "
                          "(SELECT COALESCE(SUM(P.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR P WHERE P.ID_CONTRATO = C.ID_CONTRATO AND ") +
           QString::fromLatin1(kTituloContratoLivre) +
           QStringLiteral(") \"Valor Pendente\" FROM KORVA_FIN.CONTRATO C LEFT JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO "
                          "WHERE C.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR) Q WHERE \"Valor Pendente\" > 0 ORDER BY \"Contrato\"");
}

// Uses the same condition as the contract search, so the instalments offered are those that made
// up the contract's pending value. Both :ID_CONTRATO and :SEQUENCIAL_NOTA_ENTRADA have to be
// bound.
QString SQLPesquisaParcelasContrato()
{
    return QStringLiteral("SELECT P.SEQUENCIAL_TITULO_PAGAR \"Sequencial\", P.NUMERO_TITULO \"Número Título\", P.DATA_VENCIMENTO \"Data Vencimento\", "
                          "P.VALOR \"Valor\" FROM KORVA_FIN.TITULO_PAGAR P WHERE P.ID_CONTRATO = :ID_CONTRATO AND ") +
           QString::fromLatin1(kTituloContratoLivre) + QStringLiteral(" ORDER BY P.DATA_VENCIMENTO DESC");
}

// Looks a contract up inside the search query itself, so a typed contract is accepted under the
// same terms as a chosen one. The quoted column names are case-sensitive and must match the
// aliases there. An empty result can mean a contract not on offer or one without a description.
QString DescricaoContratoPendente(db::Connection &c, const QVariant &contrato, const QVariant &fornecedor, double sequencialNota)
{
    Params p = nota(sequencialNota);
    p.set(QStringLiteral("CODIGO_FORNECEDOR"), numeroOuNulo(fornecedor), ParamType::Float);
    p.set(QStringLiteral("ID_CONTRATO"), numeroOuNulo(contrato), ParamType::Float);
    const db::ResultSet r = c.query(QStringLiteral("SELECT \"Descrição\" FROM (") + SQLPesquisaContratos() +
                                        QStringLiteral(") Z WHERE \"Contrato\" = :ID_CONTRATO"),
                                    p);
    return r.isEmpty() ? QString() : valorTexto(r.value(0, 0));
}

// Finds one free instalment of a contract, by key if there is one and otherwise by title number.
// An instalment already settled or referenced by another invoice gives nullopt, just as an unknown
// one does.
std::optional<ParcelaContrato> LeParcelaContrato(db::Connection &c, const QVariant &contrato, const QVariant &sequencialTitulo, const QString &numeroTitulo,
                                                 double sequencialNota)
{
    Params p = nota(sequencialNota);
    p.set(QStringLiteral("ID_CONTRATO"), numeroOuNulo(contrato), ParamType::Float);
    // Only the bind that the chosen filter names is added, so that the parameters and the
    // statement agree.
    QString filtro;
    if (!valorVazio(sequencialTitulo)) {
        filtro = QStringLiteral(" AND P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
        p.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), valorNumero(sequencialTitulo), ParamType::Float);
    } else {
        filtro = QStringLiteral(" AND P.NUMERO_TITULO = :NUMERO_TITULO");
        p.set(QStringLiteral("NUMERO_TITULO"), numeroTitulo, ParamType::String);
    }
    // Title numbers may repeat within a contract. The instalment due first is then the one
    // returned.
    const db::ResultSet r = c.query(QStringLiteral("SELECT P.SEQUENCIAL_TITULO_PAGAR, P.NUMERO_TITULO, P.DATA_VENCIMENTO, P.VALOR FROM KORVA_FIN.TITULO_PAGAR P "
                                                   "WHERE P.ID_CONTRATO = :ID_CONTRATO AND ") +
                                        QString::fromLatin1(kTituloContratoLivre) + filtro +
                                        QStringLiteral(" ORDER BY P.DATA_VENCIMENTO, P.NUMERO_TITULO DESC"),
                                    p);
    if (r.isEmpty())
        return std::nullopt;
    return ParcelaContrato{r.value(0, 0), valorTexto(r.value(0, 1)), valorData(r.value(0, 2)), valorNumero(r.value(0, 3))};
}

// Checks an instalment's due date against the invoice's entry date, for contract expenses only;
// nullopt means accepted. With entry on 10/03, an instalment due on 10/03 passes and one due on
// 09/03 is refused.
std::optional<QString> RecusaVencimentoParcela(int contratoDespesa, const QVariant &vencimento, const QVariant &dataEntrada)
{
    if (contratoDespesa != 1)
        return std::nullopt;
    const QDate v = valorData(vencimento);
    const QDate e = valorData(dataEntrada);
    // A due date that is absent or unreadable is refused with the same message, whereas an absent
    // entry date lets any valid due date through.
    if (!v.isValid() || (e.isValid() && v < e))
        return QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!");
    return std::nullopt;
}

} // namespace korva::entry_invoice
