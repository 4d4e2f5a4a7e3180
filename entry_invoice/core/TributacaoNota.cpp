/*
 * Reads, checks and writes the tax lines of an entry invoice. ORIGEM separates generated lines
 * ('A') from typed ones ('M'), and regeneration replaces only the first kind. Typed lines come in
 * two families, the ICMS/IPI grid and the other taxes, each with its own queries and statements. A
 * line starts as a Registro with a key already drawn from the sequence, is completed or validated
 * in memory and is then saved by a function that opens, uses and confirms its own operation.
 */
#include "entry_invoice/core/TributacaoNota.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <QDateTime>
#include <QSet>

namespace korva::entry_invoice {

using core::Abort;
using db::Params;
using db::ParamType;
using db::ResultSet;

namespace {

// The text columns of a tax line; every other column is bound as a number.
const QSet<QString> &colunasTextoTributacao()
{
    static const QSet<QString> s = {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("OBSERVACOES"), QStringLiteral("ORIGEM")};
    return s;
}

// Binds each field under its own key, so the keys of the Registro have to equal the parameter
// names in the SQL constants below. Missing text is bound as a null and not as an empty string.
Params parametrosLinha(const Registro &linha)
{
    Params p;
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it) {
        // CODIGO_NATUREZA_OPERACAO is in the text set although it holds digits. A new text column
        // has to be added to that set, or it is bound as a number.
        const bool textoColuna = colunasTextoTributacao().contains(it.key());
        p.set(it.key(), textoColuna ? QVariant(it.value().isNull() ? QVariant() : QVariant(it.value().toString())) : it.value(),
              textoColuna ? ParamType::String : ParamType::Float);
    }
    // The updates find their row by this parameter. It is taken from the line's current key, so an
    // update cannot be used to give a line a different key.
    p.set(QStringLiteral("OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"), linha.value(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")), ParamType::Float);
    return p;
}


// Shows the message, moves the focus if there is a field to go to, and leaves through Abort.
// Callers rely on it not returning: the code after a refusal assumes that the check passed. An
// empty campo gives the message without moving the focus.
[[noreturn]] void recusa(const QString &mensagem, core::TMsgDlgType tipo, const std::function<void(const QString &)> &foca,
                         const QString &campo)
{
    core::MessageDlg(mensagem, tipo, core::mbOK);
    if (foca && !campo.isEmpty())
        foca(campo);
    Abort();
}

} // namespace

// --- Statements ---------------------------------------------------------------------------------------------

QString SQLVisaoTributacaoEntrada()
{
    // The common base of both grids. The name comes from a MIN subquery, so that several matching
    // rows could not multiply the tax line, and the LEFT JOIN keeps lines that have no withholding
    // code.
    return QStringLiteral(
        "SELECT T.*,\n"
        "       (SELECT MIN(N.NOME) FROM KORVA_MAT.NATUREZA_OPERACAO N\n"
        "         WHERE N.CODIGO_NATUREZA_OPERACAO = T.CODIGO_NATUREZA_OPERACAO) DESCRICAO_NATUREZA_OPERACAO,\n"
        "       CASE T.CODIGO_TIPO_TRIBUTACAO WHEN 1 THEN 'Tributado' WHEN 2 THEN 'Isentas' WHEN 3 THEN 'Outras'\n"
        "            WHEN 4 THEN 'Diferença' WHEN 5 THEN 'Substituição Tributária' END TRIBUTACAO,\n"
        "       R.CODIGO_RETENCAO, R.DESCRICAO DESCRICAO_CODIGO_RETENCAO\n"
        "  FROM KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
        "  LEFT JOIN KORVA_FIS.TIPO_RETENCAO_IRRF R ON R.ID_TIPO_RETENCAO_IRRF = T.ID_TIPO_RETENCAO_IRRF");
}

// Lists the lines of the ICMS/IPI grid. The freight flag decides about kind 11 (ISS): with :frete
// = 0 it is shown here, with :frete = 1 it is left to SQLOutraTributacao. The label of kind 1
// depends on the configured country, and the rows are sorted by the label, not by the code.
QString SQLGridTributacao()
{
    return QStringLiteral("select /*PRG #1754*/\n"
                          "       CASE v.CODIGO_TIPO_IMPOSTO\n"
                          "         WHEN 1 THEN CASE WHEN (SELECT MAX(c.CODIGO_PAIS_EMPRESA) FROM KORVA.CONFIG_KORVA c) = 5860 THEN 'IVA' ELSE 'ICMS' END\n"
                          "         WHEN 2 THEN 'IPI' WHEN 3 THEN 'PIS' WHEN 4 THEN 'COFINS' WHEN 11 THEN 'ISS' END TIPO_IMPOSTO,\n"
                          "       v.*\n"
                          "  from (") +
           SQLVisaoTributacaoEntrada() +
           QStringLiteral(") v\n"
                          " where v.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                          "   and ((:frete = 0 and v.CODIGO_TIPO_IMPOSTO in (1,2,3,4,11)) or (:frete = 1 and v.CODIGO_TIPO_IMPOSTO in (1,2,3,4)))\n"
                          "   and v.CODIGO_TIPO_TRIBUTACAO in (1,2,3,4,5)\n"
                          " order by TIPO_IMPOSTO");
}

// Lists the other taxes, with treatment 1 only. For country 55 the filter is the counterpart of
// SQLGridTributacao: an ordinary invoice leaves out kinds 1, 2, 3, 4 and 11, a freight invoice
// lets 11 through. For other countries the kind is not filtered. The inner join supplies the flags
// of the tax kind, so a line needs a matching TIPO_IMPOSTO row to appear.
QString SQLOutraTributacao()
{
    return QStringLiteral("select /*PRG #1754*/ v.*, T.DESCRICAO NOME_IMPOSTO, T.RETENCAO_FONTE, T.BASE_CALCULO_CUMULATIVA,\n"
                          "       T.TIPO_ALIQUOTA_IMP_RETENCAO\n"
                          "  from (") +
           SQLVisaoTributacaoEntrada() +
           QStringLiteral(") v\n"
                          "  JOIN KORVA_FIS.TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = v.CODIGO_TIPO_IMPOSTO\n"
                          " where v.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                          "   and v.CODIGO_TIPO_TRIBUTACAO = 1\n"
                          "   and (((:codigo_pais = 55 and v.CODIGO_TIPO_IMPOSTO not in (1,2,3,4,11)) or :codigo_pais <> 55)\n"
                          "        or (:frete = 1 and v.CODIGO_TIPO_IMPOSTO not in (1,2,3,4)))\n"
                          " order by v.SEQUENCIAL_TRIBUTACAO_ENTRADA");
}

double PaisDaEmpresaNota(db::Connection &c, const QVariant &codigoEmpresa)
{
    return c.scalar(QStringLiteral("SELECT P.CODIGO_PAIS FROM KORVA_FIS.PAIS P JOIN KORVA_FIS.EMPRESA E ON E.ID_PAIS = P.ID_PAIS "
                                   "WHERE E.CODIGO_EMPRESA = :E"),
                    db::Params{}.set(QStringLiteral("E"), codigoEmpresa.toDouble(), db::ParamType::Float))
        .toDouble();
}

QString SQLInsereTributacao()
{
    return QStringLiteral("insert /*PRG #1754*/ into KORVA_MAT.TRIBUTACAO_ENTRADA\n"
                          "  (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,\n"
                          "   CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, OBSERVACOES, REDUCAO_BASE_ICMS,\n"
                          "   ID_TRIBUTACAO_BASE, ALIQUOTA_ICMS_CORRESP, ORIGEM)\n"
                          "values\n"
                          "  (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO, :CODIGO_TIPO_TRIBUTACAO,\n"
                          "   :CODIGO_NATUREZA_OPERACAO, :BASE_CALCULO, :ALIQUOTA, :IMPOSTO_CREDITADO, :OBSERVACOES, :REDUCAO_BASE_ICMS,\n"
                          "   :ID_TRIBUTACAO_BASE, :ALIQUOTA_ICMS_CORRESP, :ORIGEM)");
}

// ORIGEM is not among the columns set, so editing a line keeps its origin and with it the way
// RegeneraTributacaoAutomatica treats the line.
QString SQLAlteraTributacao()
{
    return QStringLiteral("update /*PRG #1754*/ KORVA_MAT.TRIBUTACAO_ENTRADA\n"
                          "   set SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO,\n"
                          "       CODIGO_TIPO_TRIBUTACAO = :CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,\n"
                          "       BASE_CALCULO = :BASE_CALCULO, ALIQUOTA = :ALIQUOTA, IMPOSTO_CREDITADO = :IMPOSTO_CREDITADO,\n"
                          "       OBSERVACOES = :OBSERVACOES, REDUCAO_BASE_ICMS = :REDUCAO_BASE_ICMS, IMPOSTO_CALCULADO = :IMPOSTO_CALCULADO,\n"
                          "       ID_TRIBUTACAO_BASE = :ID_TRIBUTACAO_BASE, ALIQUOTA_ICMS_CORRESP = :ALIQUOTA_ICMS_CORRESP\n"
                          " where SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA");
}

// Treatment 1 and ORIGEM 'M' are literals here, which is why NovaOutraTributacao does not put them
// into the line. The 'M' is what keeps the line when the automatic ones are deleted. Amounts left
// blank are stored as 0.
QString SQLInsereOutraTributacao()
{
    return QStringLiteral("insert /*PRG #1754*/ into KORVA_MAT.TRIBUTACAO_ENTRADA\n"
                          "  (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,\n"
                          "   BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, CODIGO_NATUREZA_OPERACAO, DESTACADO, ID_TIPO_RETENCAO_IRRF,\n"
                          "   LIBERADO_IMPOSTO_CREDITADO, ORIGEM)\n"
                          "values\n"
                          "  (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO, 1,\n"
                          "   COALESCE(:BASE_CALCULO, 0), COALESCE(:ALIQUOTA, 0), COALESCE(:IMPOSTO_CREDITADO, 0), :CODIGO_NATUREZA_OPERACAO,\n"
                          "   :DESTACADO, :ID_TIPO_RETENCAO_IRRF, :LIBERADO_IMPOSTO_CREDITADO, 'M')");
}

// CODIGO_NATUREZA_OPERACAO is written by the insert only; a different value in an edited line is
// not stored by this statement.
QString SQLAlteraOutraTributacao()
{
    return QStringLiteral("update /*PRG #1754*/ KORVA_MAT.TRIBUTACAO_ENTRADA\n"
                          "   set SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO,\n"
                          "       BASE_CALCULO = COALESCE(:BASE_CALCULO, 0), ALIQUOTA = COALESCE(:ALIQUOTA, 0),\n"
                          "       IMPOSTO_CREDITADO = COALESCE(:IMPOSTO_CREDITADO, 0), DESTACADO = :DESTACADO,\n"
                          "       ID_TIPO_RETENCAO_IRRF = :ID_TIPO_RETENCAO_IRRF, LIBERADO_IMPOSTO_CREDITADO = :LIBERADO_IMPOSTO_CREDITADO\n"
                          " where SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA");
}

QString SQLExcluiTributacao()
{
    return QStringLiteral("delete /*PRG #1754*/ from KORVA_MAT.TRIBUTACAO_ENTRADA where SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA");
}

// --- Regeneration -------------------------------------------------------------------------------------------

void RegeneraTributacaoAutomatica(ComandosNota &cmd, double sequencialNotaEntrada)
{
    // A line without ORIGEM counts as automatic and is deleted too; lines marked 'M' stay.
    cmd.executa(QStringLiteral("delete /*PRG# 4488*/ from korva_mat.tributacao_entrada where SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                               "  and COALESCE(origem,'A') = 'A' "),
                chaveNumerica(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada));
    // Has to follow the delete above: run before it, the lines just generated would be removed
    // again.
    cmd.executa(QStringLiteral("BEGIN\n korva_mat.pkg_tributacao_entrada.gera_tributacao_item(:sequencial_nota);\n  COMMIT; \nEND;"),
                chaveNumerica(QStringLiteral("sequencial_nota"), sequencialNotaEntrada));
}

// The regeneration on its own, with an operation that it opens and confirms itself. Code that
// already has an operation running, such as RecalculaImpostoItens, calls
// RegeneraTributacaoAutomatica with its own ComandosNota instead.
void GeraTributacao(db::Connection &c, double sequencialNotaEntrada, const GanchoComando &gancho)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c, gancho);
    RegeneraTributacaoAutomatica(cmd, sequencialNotaEntrada);
    operacao.confirma();
}

// --- ICMS/IPI lines -----------------------------------------------------------------------------------------

QString TextoTributacao(int codigoTipoTributacao)
{
    // The texts must stay equal to those of the CASE in SQLVisaoTributacaoEntrada, because a line
    // edited in memory shows this text and a line read again shows the other. Codes outside 1 to 4
    // give a null string.
    switch (codigoTipoTributacao) {
    case 1: return QStringLiteral("Tributado");
    case 2: return QStringLiteral("Isentas");
    case 3: return QStringLiteral("Outras");
    case 4: return QStringLiteral("Diferença");
    default: return QString();
    }
}

// Prepares a typed line in memory without storing it. The sequence number is drawn at once, so the
// line has its key before it is saved, and a line that the user gives up leaves a gap in the
// numbering.
Registro NovaLinhaTributacao(db::Connection &c, double sequencialNotaEntrada)
{
    Registro r;
    r.insert(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_TRIBUTACAO_ENTRADA"))));
    r.insert(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada);
    // Amounts start at 0 and not at null, so the calculations and the save have a number even when
    // the user leaves a field alone.
    for (const char *campo : {"IMPOSTO_CREDITADO", "ALIQUOTA", "BASE_CALCULO", "REDUCAO_BASE_ICMS", "IMPOSTO_CALCULADO"})
        r.insert(QString::fromLatin1(campo), 0.0);
    r.insert(QStringLiteral("ORIGEM"), QStringLiteral("M"));
    return r;
}

// Fills in what follows from the nature of operation and the treatment before the line is saved.
// DESCRICAO_NATUREZA_OPERACAO and TRIBUTACAO are only for display: GravaLinhaTributacao does not
// copy them into its statement.
void CompletaLinhaTributacao(db::Connection &c, Registro &linha, const QString &natureza, const QString &nomeNatureza, bool inserindo,
                             double tipoImposto, double tipoTributacao, double codigoEmpresa)
{
    const double cfop = formats::StrToFloat(natureza);
    // The code goes through a number and back to text, so the line holds the same form that
    // VerificaNatureza uses for its lookup.
    linha.insert(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), numeroCurto(cfop));
    linha.insert(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), nomeNatureza);
    const int tratamento = int(valorNumero(linha.value(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))));
    // Outside 1 to 4 TextoTributacao has no text; the range test keeps whatever description the
    // line already has, such as the one the view gives for treatment 5.
    if (tratamento >= 1 && tratamento <= 4)
        linha.insert(QStringLiteral("TRIBUTACAO"), TextoTributacao(tratamento));
    // The standard observation is looked up only for a new line that has none. A text already
    // entered is kept, and editing an old line does not fill in an observation that was left
    // blank.
    if (linha.value(QStringLiteral("OBSERVACOES")).isNull() && inserindo)
        linha.insert(QStringLiteral("OBSERVACOES"), Observacao_Imposto(c, cfop, tipoImposto, tipoTributacao, codigoEmpresa));
}

// Saves one line of the ICMS/IPI grid in an operation of its own, with inserindo choosing between
// insert and update. Both take the same parameter set: the update ignores ORIGEM and the insert
// has no use for the OLD_ key.
void GravaLinhaTributacao(db::Connection &c, const Registro &linha, bool inserindo, const GanchoComando &gancho)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c, gancho);
    Registro gravar;
    // Only stored columns are copied, so the display fields of the line never become parameters. A
    // column missing from linha is bound as null.
    for (const char *campo : {"SEQUENCIAL_TRIBUTACAO_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_TIPO_IMPOSTO", "CODIGO_TIPO_TRIBUTACAO",
                              "CODIGO_NATUREZA_OPERACAO", "BASE_CALCULO", "ALIQUOTA", "IMPOSTO_CREDITADO", "OBSERVACOES", "REDUCAO_BASE_ICMS",
                              "IMPOSTO_CALCULADO", "ID_TRIBUTACAO_BASE", "ALIQUOTA_ICMS_CORRESP", "ORIGEM"})
        gravar.insert(QString::fromLatin1(campo), linha.value(QString::fromLatin1(campo)));
    cmd.executa(inserindo ? SQLInsereTributacao() : SQLAlteraTributacao(), parametrosLinha(gravar));
    operacao.confirma();
}

// Deletes whatever line the key names, without looking at ORIGEM; that rule lies in
// BotoesGridTributacao, which decides whether the command is offered.
void ExcluiLinhaTributacao(db::Connection &c, double sequencialTributacaoEntrada, const GanchoComando &gancho)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c, gancho);
    cmd.executa(SQLExcluiTributacao(), chaveNumerica(QStringLiteral("OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"), sequencialTributacaoEntrada));
    operacao.confirma();
}

// With the items tab visible, lines are deleted only if they were not generated, and the number of
// lines plays no part. Without that tab, adding is turned on only while the grid is still empty;
// once it has a line, only deleting is.
EstadoBotoesTributacao BotoesGridTributacao(bool abaItensVisivel, int linhas, const QString &origemLinhaAtual)
{
    EstadoBotoesTributacao e;
    if (abaItensVisivel) {
        e.exclui = origemLinhaAtual != QLatin1String("A");
    } else if (linhas > 0) {
        e.exclui = true;
    } else {
        e.adiciona = true;
        e.exclui = true;
    }
    return e;
}

// --- Nature of operation ------------------------------------------------------------------------------------

bool GerarTributacaoHabilitado(const QString &textoNatureza)
{
    // Compares the text as typed: only an empty field or exactly "0" disables the generation.
    return !textoNatureza.isEmpty() && textoNatureza != QLatin1String("0");
}

// Looks up the CFOP and checks that it fits the states of company and partner. The result has to
// be read through both flags: an unknown code sets divergencia alone, a known code of the wrong
// type sets encontrada and divergencia together, and an empty text sets neither and shows no
// message.
ResultadoNatureza VerificaNatureza(db::Connection &c, const QString &textoNatureza, const NaturezaNota &nota)
{
    ResultadoNatureza r;
    if (textoNatureza.isEmpty())
        return r;
    const double cfop = formats::StrToFloat(textoNatureza);
    const ResultSet rs = c.query(QStringLiteral("SELECT /*PRG #1754*/ TIPO_NATUREZA, NOME \n"
                                                "  FROM KORVA_MAT.NATUREZA_OPERACAO\n"
                                                " WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO"),
                                 Params{}.set(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), numeroCurto(cfop), ParamType::String));
    if (rs.isEmpty()) {
        core::MessageDlg(QStringLiteral("CFOP inexistente !"), core::mtError, core::mbOK);
        r.divergencia = true;
        return r;
    }
    r.encontrada = true;
    r.nome = valorTexto(rs.value(0, QStringLiteral("NOME")));
    // Freight invoices and companies of country 5860 skip the state check; for them a code that
    // exists is enough.
    if (nota.ehFrete != 0 || nota.codigoPaisEmpresa == 5860)
        return r;
    const QString tipo = valorTexto(rs.value(0, QStringLiteral("TIPO_NATUREZA")));
    // At most one message results. Company SP with partner SP needs type DE, with partner EX type
    // EI, with partner RJ type FE. A correct EI code for partner EX passes the second test and
    // reaches the third, where the extra EX condition keeps it from being refused for not being
    // FE.
    QString mensagem;
    if (nota.ufEmpresa == nota.ufParceiro && tipo != QLatin1String("DE")) {
        mensagem = QStringLiteral("Não pode utilizar esta CFOP, pois não é de Dentro do Estado!");
    } else if (nota.ufParceiro == QLatin1String("EX") && tipo != QLatin1String("EI")) {
        mensagem = QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !");
    } else if (nota.ufEmpresa != nota.ufParceiro && tipo != QLatin1String("FE") && nota.ufParceiro != QLatin1String("EX")) {
        mensagem = QStringLiteral("Não pode utilizar esta CFOP, pois não é Fora do Estado!");
        // Set for this case alone, so the caller can tell an out-of-state mismatch from the other
        // two.
        r.abaImpostos = true;
    }
    if (!mensagem.isEmpty()) {
        core::MessageDlg(mensagem, core::mtError, core::mbOK);
        r.divergencia = true;
    }
    return r;
}

// --- Other taxes --------------------------------------------------------------------------------------------

Registro NovaOutraTributacao(db::Connection &c, double sequencialNotaEntrada, const QString &natureza)
{
    // Amounts, treatment and ORIGEM are left out on purpose of the insert statement, which turns
    // missing amounts into 0 and writes the other two itself.
    Registro r;
    r.insert(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"),
             c.scalar(QStringLiteral("SELECT /*PRG #1754*/ KORVA_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL ")).toDouble());
    r.insert(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada);
    // Without a nature the field stays absent and is stored as null, since an empty text has no
    // number to convert.
    if (!natureza.isEmpty())
        r.insert(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), numeroCurto(formats::StrToFloat(natureza)));
    // A starting value only: ValidaOutraTributacao sets it to 0 when the tax turns out to be
    // withheld at source.
    r.insert(QStringLiteral("DESTACADO"), 1.0);
    r.insert(QStringLiteral("LIBERADO_IMPOSTO_CREDITADO"), 0.0);
    return r;
}

// Takes the number of places first, the reverse of RoundHalfEven. Ties go to the even neighbour:
// with 0 places 2.5 becomes 2 and 3.5 becomes 4.
double arredondaCasas(int casas, double valor)
{
    return formats::RoundHalfEven(valor, casas);
}

QString MensagemBaseMaiorQueTotal(double base, double total)
{
    const QString formato = QStringLiteral("#.00########");
    return QStringLiteral("ATENÇÃO: a base de cálculo informada (") + formats::FormatFloat(formato, base) +
           QStringLiteral(") está maior que o total da nota (") + formats::FormatFloat(formato, total) + QStringLiteral(")");
}

// Has to run before GravaOutraTributacao, because it does more than check: it sets DESTACADO and
// ID_TIPO_RETENCAO_IRRF in linha, and both are stored. It returns only when all the checks pass; a
// refusal ends in Abort, by which time the line may already hold changes from an earlier step.
void ValidaOutraTributacao(db::Connection &c, Registro &linha, const NotaOutraTributacao &nota, bool painelRetencaoVisivel,
                           const std::function<void(const QString &)> &foca)
{
    const QVariant tipo = linha.value(QStringLiteral("CODIGO_TIPO_IMPOSTO"));
    // 1. The kind is allowed for the country, the entry and the category.
    QString sql = QStringLiteral("SELECT /*PRG #1754*/ 1  FROM KORVA_FIS.PAIS PA, KORVA_FIS.PAIS_TIPO_IMPOSTO PT, KORVA_FIS.TIPO_IMPOSTO T\n"
                                 " WHERE PT.ID_PAIS = PA.ID_PAIS\n"
                                 "   AND PT.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
                                 "   AND T.ENTRADA = 1\n"
                                 "   AND PA.CODIGO_PAIS = :CODIGO_PAIS\n"
                                 "   AND T.CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO\n"
                                 "   AND (COALESCE(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1\n"
                                 "        OR (T.PERMITIR_TODAS_CATEGORIAS = 0 AND EXISTS (SELECT 1 FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA TC\n"
                                 "             WHERE TC.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
                                 "               AND TC.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO)))\n");
    // In country 55 these kinds cannot be entered as other taxes. Kind 11 is accepted on a freight
    // invoice and refused on an ordinary one, where SQLGridTributacao lists it instead.
    if (nota.codigoPais == 55)
        sql += nota.ehFrete != 0 ? QStringLiteral("   AND T.CODIGO_TIPO_IMPOSTO NOT IN (1,2,3,4,8)")
                                 : QStringLiteral("   AND T.CODIGO_TIPO_IMPOSTO NOT IN (1,2,3,4,8,11)");
    Params p;
    p.set(QStringLiteral("CODIGO_PAIS"), nota.codigoPais, ParamType::Float);
    // A missing kind is bound as null, which equals no row in SQL, so the refusal below covers an
    // empty field as well as a wrong code.
    p.set(QStringLiteral("CODIGO_TIPO_IMPOSTO"), tipo.isNull() ? QVariant() : QVariant(valorNumero(tipo)), ParamType::Float);
    p.set(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), nota.sequencialCategoriaEntrada, ParamType::Float);
    if (c.query(sql, p).isEmpty())
        recusa(QStringLiteral("Tipo imposto inválido !"), core::mtError, foca, QStringLiteral("CODIGO_TIPO_IMPOSTO"));

    // 2. A withheld tax is not stated on the invoice.
    const ResultSet tipoImposto = c.query(QStringLiteral(" SELECT T.RETENCAO_FONTE,         T.BASE_CALCULO_CUMULATIVA    FROM KORVA_FIS.TIPO_IMPOSTO T   "
                                                         "WHERE T.CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO "),
                                          Params{}.set(QStringLiteral("CODIGO_TIPO_IMPOSTO"), valorNumero(tipo), ParamType::Float));
    // Without a row both flags count as 0: the tax is then treated as not withheld and its base is
    // compared with the invoice total.
    const int retencaoFonte = tipoImposto.isEmpty() ? 0 : int(valorNumero(tipoImposto.value(0, 0)));
    const int baseCumulativa = tipoImposto.isEmpty() ? 0 : int(valorNumero(tipoImposto.value(0, 1)));
    if (retencaoFonte == 1)
        linha.insert(QStringLiteral("DESTACADO"), 0.0);

    // 3. and 4. The withholding code.
    const QVariant codigoRetencao = linha.value(QStringLiteral("CODIGO_RETENCAO"));
    // The code is compulsory only while its panel is shown. The empty field name makes recusa
    // leave the focus where it is.
    if (painelRetencaoVisivel && valorVazio(codigoRetencao))
        recusa(QStringLiteral("Atenção! É obrigatório informar o Código de Retenção. Por favor verifique."), core::mtWarning, foca, {});
    if (valorVazio(codigoRetencao)) {
        // Clears the id as well, or a line whose code was erased would be stored with its former
        // withholding type.
        linha.insert(QStringLiteral("ID_TIPO_RETENCAO_IRRF"), QVariant());
    } else {
        // The code must exist and also be permitted for this kind of tax. It is bound as trimmed
        // text, so leading zeros count: " 0123 " is searched as "0123".
        const ResultSet r = c.query(QStringLiteral("SELECT TRI.ID_TIPO_RETENCAO_IRRF, TRI.DESCRICAO \n"
                                                   "  FROM KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO TIRP, KORVA_FIS.TIPO_RETENCAO_IRRF TRI\n"
                                                   " WHERE TIRP.ID_TIPO_RETENCAO_IRRF = TRI.ID_TIPO_RETENCAO_IRRF\n"
                                                   "   AND TRI.CODIGO_RETENCAO = :CODIGO_RETENCAO\n"
                                                   "   AND TIRP.CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO"),
                                    Params{}
                                        .set(QStringLiteral("CODIGO_RETENCAO"), codigoRetencao.toString().trimmed(), ParamType::String)
                                        .set(QStringLiteral("CODIGO_TIPO_IMPOSTO"), valorNumero(tipo), ParamType::Float));
        if (r.isEmpty())
            recusa(QStringLiteral("Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!"),
                   core::mtWarning, foca, {});
        linha.insert(QStringLiteral("ID_TIPO_RETENCAO_IRRF"), valorNumero(r.value(0, 0)));
    }

    // 5. The base is not above the invoice total, to the cent.
    if (baseCumulativa == 0) {
        // Both sides are rounded first: with a total of 100.00 a base of 100.004 passes and one of
        // 100.01 is refused. Kinds with a cumulative base do not get here and may exceed the
        // total.
        const double base = valorNumero(linha.value(QStringLiteral("BASE_CALCULO")));
        if (arredondaCasas(2, nota.valorTotal) < arredondaCasas(2, base))
            recusa(MensagemBaseMaiorQueTotal(base, nota.valorTotal), core::mtWarning, foca, QStringLiteral("BASE_CALCULO"));
    }
}

// Saves a line of the other taxes and then has the item taxes generated again in the same
// operation. The line should have passed ValidaOutraTributacao, since its values are written as
// they stand.
void GravaOutraTributacao(db::Connection &c, const Registro &linha, bool inserindo, const GanchoComando &gancho)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c, gancho);
    Registro gravar;
    for (const char *campo : {"SEQUENCIAL_TRIBUTACAO_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_TIPO_IMPOSTO", "BASE_CALCULO", "ALIQUOTA",
                              "IMPOSTO_CREDITADO", "CODIGO_NATUREZA_OPERACAO", "DESTACADO", "ID_TIPO_RETENCAO_IRRF",
                              "LIBERADO_IMPOSTO_CREDITADO"})
        gravar.insert(QString::fromLatin1(campo), linha.value(QString::fromLatin1(campo)));
    cmd.executa(inserindo ? SQLInsereOutraTributacao() : SQLAlteraOutraTributacao(), parametrosLinha(gravar));
    // Runs after the line is written, so the procedure finds it in the table. It is the same call
    // as in RegeneraTributacaoAutomatica but without the delete before it; the invoice comes from
    // the line itself.
    cmd.executa(QStringLiteral("BEGIN\n korva_mat.pkg_tributacao_entrada.gera_tributacao_item(:sequencial_nota);\n  COMMIT; \nEND;"),
                chaveNumerica(QStringLiteral("sequencial_nota"), valorNumero(linha.value(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))));
    operacao.confirma();
}

// Generated lines can be neither changed nor deleted. The invoice status restricts deletion only:
// a line of origin 'M' on an invoice in status 'F' can still be modified but not removed.
EstadoBotoesOutraTributacao BotoesOutraTributacao(const QString &origem, const QString &situacaoNota)
{
    EstadoBotoesOutraTributacao e;
    e.modifica = origem != QLatin1String("A");
    e.exclui = e.modifica && situacaoNota != QLatin1String("C") && situacaoNota != QLatin1String("F");
    return e;
}

// Locked when the cost system's date is later than the entry date; if either is missing there is
// no lock. Only the days are compared: 10 March against 9 March locks, the same day at different
// hours does not.
bool DataEntradaTravada(const QVariant &dataSistemaCusto, const QVariant &dataEntrada)
{
    if (valorVazio(dataSistemaCusto) || valorVazio(dataEntrada))
        return false;
    return dataSistemaCusto.toDate() > dataEntrada.toDate();
}

// --- Functions other windows call ---------------------------------------------------------------------------

QString Observacao_Imposto(db::Connection &c, double cfop, double tipoImposto, double tipoTributacao, double codigoEmpresa)
{
    // The COALESCE lets a row without a company serve every company, while a row with one matches
    // only its own.
    const ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1754*/ OBSERVACAO FROM KORVA_MAT.OBSERVACAO_IMPOSTO\n"
                                               "WHERE SEQUENCIAL_NATUREZA_OPERACAO = :SEQUENCIAL_NATUREZA_OPERACAO\n"
                                               "AND CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO\n"
                                               "AND CODIGO_TIPO_TRIBUTACAO = :CODIGO_TIPO_TRIBUTACAO\n"
                                               "AND COALESCE(CODIGO_EMPRESA,:CODIGO_EMPRESA) = :CODIGO_EMPRESA"),
                                Params{}
                                    .set(QStringLiteral("SEQUENCIAL_NATUREZA_OPERACAO"), cfop, ParamType::Float)
                                    .set(QStringLiteral("CODIGO_TIPO_IMPOSTO"), tipoImposto, ParamType::Float)
                                    .set(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"), tipoTributacao, ParamType::Float)
                                    .set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, ParamType::Float));
    return r.isEmpty() ? QString() : valorTexto(r.value(0, 0));
}

// Adds up the positive ICMS credits (kind 1) of the invoice, leaving out treatment 2. Lines of
// 120.00 and 30.00 with treatment 1 and one of 50.00 with treatment 2 give 150.00. A key of 0 or
// less, as before an invoice is stored, gives 0 without a query.
double ValorNotaTransferenciaICMS(db::Connection &c, double sequencialNotaEntrada)
{
    if (sequencialNotaEntrada <= 0)
        return 0.0;
    const ResultSet r = c.query(QStringLiteral("select sum(ne.imposto_creditado) imposto_creditado  \n"
                                               "  from KORVA_MAT.TRIBUTACAO_ENTRADA ne\n"
                                               " where ne.sequencial_nota_entrada = :sequencial\n"
                                               "   and ne.codigo_tipo_imposto = 1\n"
                                               "   and ne.codigo_tipo_tributacao <> 2\n"
                                               "   and ne.imposto_creditado > 0\n"
                                               " group by ne.sequencial_nota_entrada"),
                                chaveNumerica(QStringLiteral("sequencial"), sequencialNotaEntrada));
    // Because of the GROUP BY, an invoice without a matching line returns no row at all instead of
    // a null sum.
    return r.isEmpty() ? 0.0 : valorNumero(r.value(0, 0));
}

// Looks for taxes on the invoice that are withheld at source and should generate a payable title
// but have no title settings for the invoice's company. True means that none was found. Otherwise
// it warns the user and returns false; it does not abort, so stopping is up to the caller.
bool Valida_GeracaoTitPagar_ImpostosRetidos(db::Connection &c, double sequencialNotaEntrada)
{
    const ResultSet r = c.query(QStringLiteral("SELECT I.CODIGO_TIPO_IMPOSTO, I.DESCRICAO, SUM(T.IMPOSTO_CREDITADO) IMPOSTO_CREDITADO\n"
                                               "  FROM KORVA_MAT.TRIBUTACAO_ENTRADA T, KORVA_FIS.TIPO_IMPOSTO I, KORVA_MAT.NOTA_ENTRADA NE\n"
                                               " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                                               "   AND NE.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
                                               "   AND I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
                                               "   AND I.RETENCAO_FONTE = 1\n"
                                               "   AND I.GERA_TITULO_PAGAR = 1\n"
                                               "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.TIPO_IMPOSTO_TITULO TT\n"
                                               "                    WHERE TT.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO\n"
                                               "                      AND TT.CODIGO_EMPRESA = NE.CODIGO_EMPRESA)\n"
                                               " GROUP BY I.CODIGO_TIPO_IMPOSTO, I.DESCRICAO\n"
                                               " ORDER BY I.CODIGO_TIPO_IMPOSTO"),
                                chaveNumerica(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada));
    if (r.isEmpty())
        return true;
    QString mensagem = QStringLiteral("Configure os parâmetros para Geração do Título a Pagar Em Detalhes do Cadastro Tipo Imposto!\r"
                                      "Tipo Imposto: ");
    // The query groups by kind, so a tax with several lines on the invoice is named once, as code
    // and description: code 20 described as X appears as 20-X on a line of its own.
    for (int i = 0; i < r.rowCount(); ++i)
        mensagem += QLatin1Char('\r') + numeroCurto(valorNumero(r.value(i, 0))) + QLatin1Char('-') + valorTexto(r.value(i, 1));
    core::MessageBox(mensagem, QStringLiteral("Atenção"), core::MB_OK | core::MB_ICONWARNING);
    return false;
}

} // namespace korva::entry_invoice
