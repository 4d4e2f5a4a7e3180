/*
 * Builds the pipe-delimited text of a batch of invoices, stores each document's text in the
 * database, writes the batch to one file and supplies the rows of a conference report.
 * GeraArquivoNFe drives the run: it reads the company's parameters, puts the requested invoices on
 * key list 1, has the type's reader load the documents, and turns each one into records through
 * TextoDocumentoNFe. Along the way it fills key list 2 with the fiscal ids, which
 * LinhasConferenciaNFe reads afterwards, so the report depends on that run. The tipoEmissor
 * parameter decides how much happens: 1 only collects ids, and 2 also writes texts and file.
 */
#include "fiscal_services/core/ArquivoTextoNFe.h"
#include "fiscal_services/core/ArquivoTextoNFeInterno.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/formats/CodePage.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <map>

namespace korva::fiscal_services {

using db::Params;
using namespace texto_nfe;

namespace {

// The records of one document.
class Registros
{
public:
    // Keeps a reference to the document's columns, not a copy, so the DocumentoNFe must outlive
    // this object.
    explicit Registros(const ColunasNFe &c) : m_c(c) {}

    // A column missing from the row comes back as kBranco, while a column that is present but
    // empty comes back empty. A misspelled name therefore raises no error; it just puts kBranco in
    // the field.
    QString v(const ColunasNFe &c, const QString &nome) const
    {
        const auto it = c.constFind(nome);
        return it == c.constEnd() ? kBranco : *it;
    }
    QString v(const QString &nome) const { return v(m_c, nome); }

    // The identifier, then each field followed by "|", then the carriage return.
    void registro(const QString &id, const QStringList &campos)
    {
        // Every field is closed by a bar, the last one included: registro("C02", {"123"}) gives
        // "C02|123|". With no fields only the identifier and its bar remain, as in "M|", which is
        // how the group headers are written.
        m_texto += id;
        m_texto += QLatin1Char('|');
        for (const QString &campo : campos) {
            m_texto += campo;
            m_texto += QLatin1Char('|');
        }
        m_texto += kCR;
    }
    // A record of the document's own columns.
    void doc(const QString &id, std::initializer_list<const char *> nomes)
    {
        // The order of the names is the order of the fields in the record, and the reader of the
        // text knows a field by its position alone. Adding, dropping or swapping a name shifts the
        // fields after it.
        QStringList campos;
        for (const char *n : nomes)
            campos << v(QString::fromLatin1(n));
        registro(id, campos);
    }
    // Same as doc, but the values come from the given row (an item, a title or a reference). There
    // is no fallback to the document's columns, which matters because names such as vProd and
    // vFrete exist at both levels.
    void item(const ColunasNFe &i, const QString &id, std::initializer_list<const char *> nomes)
    {
        QStringList campos;
        for (const char *n : nomes)
            campos << v(i, QString::fromLatin1(n));
        registro(id, campos);
    }

    QString texto() const { return m_texto; }

private:
    // Bound once in the constructor; item reads other rows without changing it.
    const ColunasNFe &m_c;
    QString m_texto;
};

// Writes one ICMS record. The identifier comes from the TAG_N column and the field list from CST,
// two separate sources that must agree. TagIcmsNFe gives the matching suffix: CST "10" goes with
// "03", so the record is N03 with twelve fields.
void icms(Registros &r, const ColunasNFe &i)
{
    const QString cst = r.v(i, QStringLiteral("CST"));
    const QString id = QStringLiteral("N") + r.v(i, QStringLiteral("TAG_N"));
    // The number serves the 40, 41 and 50 test alone. The other branches compare text, so they
    // need the two-character form that CstNFe returns; a CST of "0" would miss the "00" branch and
    // end in the last one, with origin and CST only.
    const int n = numero(cst);
    if (cst == QLatin1String("00"))
        r.item(i, id, {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"});
    else if (cst == QLatin1String("10"))
        r.item(i, id, {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"});
    else if (cst == QLatin1String("20") || cst == QLatin1String("51"))
        r.item(i, id, {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"});
    else if (cst == QLatin1String("30"))
        r.item(i, id, {"orig", "CST", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"});
    else if (n == 40 || n == 41 || n == 50)
        r.item(i, id, {"orig", "CST"});
    else if (cst == QLatin1String("60"))
        r.item(i, id, {"orig", "CST", "vBCST", "vICMSST"});
    else if (cst == QLatin1String("70") || cst == QLatin1String("90"))
        r.item(i, id, {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST",
                       "vICMSST"});
    else
        r.item(i, id, {"orig", "CST"});
}

// Writes the IPI group, or nothing at all unless the item's CRIA_TAG_O is SIM. The group is the O
// header, then a record whose suffix comes from TAG_O07_O08, then O10 with base and rate for the
// situations that carry a value.
void ipi(Registros &r, const ColunasNFe &i)
{
    if (r.v(i, QStringLiteral("CRIA_TAG_O")).trimmed() != QLatin1String("SIM"))
        return;
    r.item(i, QStringLiteral("O"), {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"});
    const QString id = QStringLiteral("O") + r.v(i, QStringLiteral("TAG_O07_O08"));
    const int n = numero(r.v(i, QStringLiteral("CST_IPI")));
    // These four numbers are the ones TagIpiNFe maps to "07", so a change here has to be made
    // there too. With CST_IPI "50" and suffix "07" the output is O, O07 with situation and value,
    // and O10; with "53" and suffix "08" it is O and O08 with the situation alone.
    if (n == 0 || n == 49 || n == 50 || n == 99) {
        r.item(i, id, {"CST_IPI", "vIPI"});
        r.item(i, QStringLiteral("O10"), {"vBCIPI", "pIPI"});
    } else {
        r.item(i, id, {"CST_IPI"});
    }
}

// PIS ("Q", with the R records) or COFINS ("S"), by the situation taken as a number.
void contribuicao(Registros &r, const ColunasNFe &i, bool pis)
{
    // PIS and COFINS share the branches below and differ in record letter and column names. The
    // names have to equal the keys the readers store, spelling included (CST_CONFINS), because an
    // unknown key silently yields kBranco.
    const QString letra = pis ? QStringLiteral("Q") : QStringLiteral("S");
    const QString cstCol = pis ? QStringLiteral("CST_PIS") : QStringLiteral("CST_CONFINS");
    const QString base = pis ? QStringLiteral("vBC_PIS") : QStringLiteral("vBC_COFINS");
    const QString aliq = pis ? QStringLiteral("pPIS") : QStringLiteral("pCOFINS");
    const QString valor = pis ? QStringLiteral("vPIS") : QStringLiteral("vCOFINS");
    const QString qBC = pis ? QStringLiteral("qBCProd") : QStringLiteral("qBCProd_COFINS");
    const QString vAliq = pis ? QStringLiteral("vAliqProd") : QStringLiteral("vAliqProd_COFINS");
    r.registro(letra, {});
    const QString id = letra + r.v(i, pis ? QStringLiteral("TAG_Q") : QStringLiteral("TAG_S"));
    const QString cst = r.v(i, cstCol);
    // The branches follow the same split as TagPisCofinsNFe: 1 and 2 carry base and rate, 3
    // carries quantity and unit rate, 99 carries the value and a further record, and the rest
    // carry the situation alone. The suffix is read from the row, so both places must change
    // together.
    const int n = numero(cst);
    if (n == 1 || n == 2)
        r.registro(id, {cst, r.v(i, base), r.v(i, aliq), r.v(i, valor)});
    else if (n == 3)
        r.registro(id, {cst, r.v(i, qBC), r.v(i, vAliq), r.v(i, valor)});
    else if (n == 99) {
        r.registro(id, {cst, r.v(i, valor)});
        // Situation 99 needs two records: the first holds situation and value, this one base and
        // rate. COFINS with suffix "05" thus comes out as S, S05 and S07.
        r.registro(letra + QStringLiteral("07"), {r.v(i, base), r.v(i, aliq)});
    } else
        r.registro(id, {cst});
    // The R group repeats the PIS value, base and rate. It is written for every situation except
    // 7, including those whose Q record carried no amounts, and never for COFINS.
    if (pis && n != 7) {
        r.registro(QStringLiteral("R"), {r.v(i, valor)});
        r.registro(QStringLiteral("R02"), {r.v(i, base), r.v(i, aliq)});
    }
}

// The references step: one B13 or B14 per referenced document and the observation text extended.
void referencias(Registros &r, const QString &tpnf, const DocumentoNFe &d, QString &observacao)
{
    // With no references the observation stays exactly as it came in, neither trimmed nor cut.
    if (d.referencias.empty())
        return;
    // The type of the first reference decides the heading for the whole document; the types of
    // later ones are not looked at. A DS document gets its heading whatever the type, and a DE
    // document gets one only for type C.
    const QString tipo = r.v(d.referencias.front(), QStringLiteral("TIPO")).trimmed();
    QString prefixo;
    if (tpnf == QLatin1String("DS"))
        prefixo = QStringLiteral("Entrada devolução referente a:");
    else if (tpnf == QLatin1String("A") && tipo == QLatin1String("D"))
        prefixo = QStringLiteral("Saída devolução referente a:");
    else if (tipo == QLatin1String("C"))
        prefixo = QStringLiteral("Nota Complementar referente a:");
    for (const ColunasNFe &ref : d.referencias) {
        // A reference with an access key is written as B13. One without a key is identified by its
        // parts in B14: state, year and month, CNPJ, model, series and number.
        const QString chave = r.v(ref, QStringLiteral("refNFe")).trimmed();
        if (!chave.isEmpty())
            r.registro(QStringLiteral("B13"), {chave});
        else
            r.item(ref, QStringLiteral("B14"), {"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"});
        // value() is used here instead of v() so that a reference without an observation adds
        // nothing to the sentence, where v() would add kBranco. DE documents list their references
        // but do not quote these texts.
        if (tpnf == QLatin1String("DS") || tpnf == QLatin1String("A"))
            prefixo += ref.value(QStringLiteral("observacao"));
    }
    // The outer trim removes the separator when either half is empty. The cut comes last, so it
    // limits the combined text, and when that is too long the references at the end are what gets
    // lost.
    observacao = QString(observacao.trimmed() + kBranco + prefixo.trimmed()).trimmed().left(kLimiteObservacao);
}

} // namespace

// The match is exact and case-sensitive: "F" passes, "f" and " F" do not.
bool TipoDocumentoNFeValido(const QString &tpnf)
{
    static const QStringList tipos{QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("DE"), QStringLiteral("DS"),
                                   QStringLiteral("FE"), QStringLiteral("ES"), QStringLiteral("EC")};
    return tipos.contains(tpnf);
}

// True for the types kept in the outgoing invoice tables. Everything else counts as incoming,
// unknown codes too, so the type has to be validated before this answer is relied on.
bool TipoDocumentoNFeSaida(const QString &tpnf)
{
    return tpnf == QLatin1String("F") || tpnf == QLatin1String("A") || tpnf == QLatin1String("DE");
}

// Writes the records of one document in layout order, A to Z. The observation goes in and out: the
// references step may extend it, and the closing Z record then uses the extended text, so that
// step has to run before Z is written.
QString TextoDocumentoNFe(const QString &tpnf, const DocumentoNFe &d, qint64 numeroNota, QString &observacao)
{
    Registros r(d.campos);
    r.doc(QStringLiteral("A"), {"versao", "id"});
    // The invoice number comes from the argument and not from the document's columns, because
    // GeraArquivoNFe may replace it. The other fields are read from the columns as they stand.
    r.registro(QStringLiteral("B"), {r.v(QStringLiteral("cUF")), r.v(QStringLiteral("cNF")), r.v(QStringLiteral("natOp")),
                                     r.v(QStringLiteral("indPag")), r.v(QStringLiteral("mod")), r.v(QStringLiteral("serie")),
                                     QString::number(numeroNota), r.v(QStringLiteral("dEmi")), r.v(QStringLiteral("dSaiEnt")),
                                     r.v(QStringLiteral("tpNF")), r.v(QStringLiteral("cMunFG")), r.v(QStringLiteral("tpImp")),
                                     r.v(QStringLiteral("tpEmis")), r.v(QStringLiteral("cDV")), r.v(QStringLiteral("tpAmb")),
                                     r.v(QStringLiteral("finNFe")), r.v(QStringLiteral("procEmi")), r.v(QStringLiteral("verProc"))});
    if (tpnf == QLatin1String("A") || tpnf == QLatin1String("DE") || tpnf == QLatin1String("DS"))
        referencias(r, tpnf, d, observacao);
    r.doc(QStringLiteral("C"), {"xNome", "xFant", "IE", "IEST", "IM", "CNAE"});
    r.doc(QStringLiteral("C02"), {"CNPJ"});
    r.doc(QStringLiteral("C05"), {"xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone"});
    r.doc(QStringLiteral("E"), {"xNomedest", "IEdest", "ISUF"});
    // The document's column completes the identifier: TAG_E02_03 holding "02" makes this record
    // E02. The same CNPJdest column supplies the value in either case.
    r.doc(QStringLiteral("E") + r.v(QStringLiteral("TAG_E02_03")), {"CNPJdest"});
    r.doc(QStringLiteral("E05"), {"xLgrdest", "nrodest", "xCpldest", "xBairrodest", "cMundest", "xMundest", "UFdest", "CEPdest", "cPaisdest",
                                  "xPaisdest", "fonedest"});
    // The delivery place is written only for type F, and the trim makes a column with nothing but
    // spaces count as no delivery place.
    if (tpnf == QLatin1String("F") && !r.v(QStringLiteral("sequencial_local_entrega")).trimmed().isEmpty())
        r.doc(QStringLiteral("G"), {"CNPJentr", "xLgrentr", "nroentr", "xCplentr", "xBairroentr", "cMunentr", "xMunentr", "UFentr"});
    // Items are numbered by their position in the list, starting at 1, and not by a number stored
    // on the row. The readers' item order therefore fixes the numbers in the text.
    int n = 0;
    for (const ColunasNFe &i : d.itens) {
        r.registro(QStringLiteral("H"), {QString::number(++n), r.v(i, QStringLiteral("infAdProd"))});
        r.item(i, QStringLiteral("I"), {"cProd", "cEAN", "xProd", "NCM", "EX_TIPI", "genero", "CFOP", "uCom", "qCom", "vUnCom", "vProd",
                                        "cEANtrib", "uTrib", "qTrib", "vUnTrib", "vFrete", "vSeg", "vDesc"});
        // M and N are headers without fields. They must stand before the tax records, which belong
        // to the item opened by the last H.
        r.registro(QStringLiteral("M"), {});
        r.registro(QStringLiteral("N"), {});
        icms(r, i);
        ipi(r, i);
        contribuicao(r, i, true);
        contribuicao(r, i, false);
    }
    r.registro(QStringLiteral("W"), {});
    r.doc(QStringLiteral("W02"), {"vBC_ICMS", "vICMS", "vBCST_ICMS", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
                                  "vCOFINS", "vOutro", "vNF"});
    r.doc(QStringLiteral("X"), {"modFrete"});
    r.doc(QStringLiteral("X03"), {"xNome_TRANS", "IE_TRANS", "xEnder_TRANS", "UF_TRANS", "xMun_TRANS"});
    {
        // The column holds the identifier and the value ("X04|<CNPJ>" or "X05|<CPF>").
        const QString transp = r.v(QStringLiteral("CPF_CNPJ_TRANS"));
        // "X04|123" is split at the first bar into identifier X04 and field 123, giving
        // "X04|123|". A value without a bar is written whole as the identifier, with no fields.
        const qsizetype bar = transp.indexOf(QLatin1Char('|'));
        if (bar < 0)
            r.registro(transp, {});
        else
            r.registro(transp.left(bar), {transp.mid(bar + 1)});
    }
    r.doc(QStringLiteral("X18"), {"placa", "UF_placa", "RNTC"});
    r.doc(QStringLiteral("X26"), {"qVol", "esp", "marca", "nVol", "pesoL", "pesoB"});
    if (tpnf == QLatin1String("F"))
        r.doc(QStringLiteral("X33"), {"nLacre"});
    if (tpnf == QLatin1String("F") || tpnf == QLatin1String("A")) {
        r.registro(QStringLiteral("Y"), {});
        // Without titles Y02 still appears, with four empty fields ("Y02|||||"), and no Y07
        // follows. With titles, the invoice fields of Y02 come from the first row alone, and each
        // row then gives its own Y07.
        if (d.titulos.empty())
            r.registro(QStringLiteral("Y02"), {QString(), QString(), QString(), QString()});
        else
            r.item(d.titulos.front(), QStringLiteral("Y02"), {"NFAT", "VORIG", "VDESC", "VLIQ"});
        for (const ColunasNFe &t : d.titulos)
            r.item(t, QStringLiteral("Y07"), {"NDUP", "DVENC", "VDUP"});
    }
    // The observation is joined straight onto infCpl with no separator, so any space between them
    // has to be part of one of the two texts.
    r.registro(QStringLiteral("Z"), {r.v(QStringLiteral("infAdFisco")), r.v(QStringLiteral("infCpl")) + observacao});
    return r.texto();
}

// --- Field rules -----------------------------------------------------------------------------------------------

QString ValorNFe(double valor, int casas)
{
    // Rounding goes through DatabaseRound so that the digits come from that rule and not from the
    // number formatting below.
    const double v = formats::DatabaseRound(valor, casas);
    // Minus zero compares equal to 0.0, so this replaces it with plain zero and no "-0.00" is
    // printed for it. The test that follows covers text that still shows a sign in front of zeros
    // only: "-0.00" loses the sign, while "-0.10" leaves a 1 after the removals and keeps it.
    QString t = QString::number(v == 0.0 ? 0.0 : v, 'f', casas);
    if (t.startsWith(QLatin1Char('-')) && t.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        t.remove(0, 1);
    return t;
}

// Returns at most ten digits. The number is aligned right in eleven places and the first place is
// dropped, which removes a leading trunk zero: "01122223333" becomes "1122223333". A ten-digit
// number has a space in that place and comes through whole, and a shorter one loses only its
// padding.
QString FoneNFe(const QString &fone)
{
    QString d = entry_invoice::ApenasDigitos(fone).left(11).rightJustified(11, QLatin1Char(' '));
    return d.mid(1).remove(QLatin1Char(' '));
}

// Lowers the text and then raises the first letter of each word. Any character that is neither
// letter nor digit starts a new word, while a digit does not: "RUA 2A D'OESTE" becomes "Rua 2a
// D'Oeste".
QString IniciaisMaiusculas(const QString &texto)
{
    QString t = texto.toLower();
    bool inicio = true;
    for (QChar &c : t) {
        if (c.isLetter()) {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        } else {
            // A digit clears the flag, so a letter right after it stays small.
            inicio = !c.isDigit();
        }
    }
    return t;
}

// Returns ISENTO in capitals, or the digits of the registration brought to the length its state
// uses. Nine digits for SP are padded on the left to twelve. A state that is not in the table
// leaves the digits as they are.
QString CompletaInscricaoEstadual(const QString &inscricao, const QString &uf, const QString &tipoPessoa)
{
    const QString t = inscricao.trimmed();
    // This test has to come before the digits are taken out, because the word has none and would
    // end up as an empty registration.
    if (t.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ISENTO");
    const QString d = entry_invoice::ApenasDigitos(t);
    // An empty registration stays empty instead of being padded into a number that looks real, and
    // person type "P" keeps its digits at their own length.
    if (d.isEmpty() || tipoPessoa.trimmed() == QLatin1String("P"))
        return d;
    // The length of the registration in the states whose registration has one fixed length.
    static const QHash<QString, int> tamanhos{
        {QStringLiteral("AC"), 13}, {QStringLiteral("AL"), 9},  {QStringLiteral("AP"), 9},  {QStringLiteral("AM"), 9},
        {QStringLiteral("BA"), 9},  {QStringLiteral("CE"), 9},  {QStringLiteral("DF"), 13}, {QStringLiteral("ES"), 9},
        {QStringLiteral("GO"), 9},  {QStringLiteral("MA"), 9},  {QStringLiteral("MT"), 11}, {QStringLiteral("MS"), 9},
        {QStringLiteral("MG"), 13}, {QStringLiteral("PA"), 9},  {QStringLiteral("PB"), 9},  {QStringLiteral("PR"), 10},
        {QStringLiteral("PE"), 9},  {QStringLiteral("PI"), 9},  {QStringLiteral("RJ"), 8},  {QStringLiteral("RN"), 9},
        {QStringLiteral("RS"), 10}, {QStringLiteral("RO"), 14}, {QStringLiteral("RR"), 9},  {QStringLiteral("SC"), 9},
        {QStringLiteral("SP"), 12}, {QStringLiteral("SE"), 9},  {QStringLiteral("TO"), 11},
    };
    const auto it = tamanhos.constFind(uf.trimmed().toUpper());
    return it == tamanhos.constEnd() ? d : lpad(d, *it);
}

// Joins state 2, year and month 4, CNPJ 14, model 2, series 3, number 9 and code 9, which makes 43
// characters, and adds the check digit as the 44th. The widths hold only when no value is longer
// than its place and the date is valid, since an invalid QDate formats to an empty string.
QString ChaveAcessoNFe(const QString &codigoUf, const QDate &emissao, const QString &cnpj, const QString &modelo, int serie, qint64 numeroNota,
                       qint64 codigo)
{
    // The issuer's CNPJ may hold letters in its first 12 characters; the key's digit weighs them as the national rule does.
    const QString semDigito = lpad(entry_invoice::ApenasDigitos(codigoUf), 2) + emissao.toString(QStringLiteral("yyMM")) + lpad(fiscal::documentoSemMascara(cnpj), 14) +
                              lpad(entry_invoice::ApenasDigitos(modelo), 2) + lpad(QString::number(serie), 3) + lpad(QString::number(numeroNota), 9) +
                              lpad(QString::number(codigo), 9);
    const QString digito = fiscal::digitoChaveAcesso(semDigito);
    // The national rule's digit is used when there is one; an empty answer falls back to the
    // modulo 11 routine over the same 43 characters.
    return semDigito + (digito.isEmpty() ? globals::DigitoModulo11(semDigito, 9, false) : digito);
}

// Keeps the last two of the three characters of a tax situation, dropping the leading one: "160"
// becomes "60". A blank situation takes the caller's default, which is returned unpadded.
QString CstNFe(const QString &situacao, const QString &padrao)
{
    const QString t = situacao.trimmed();
    return t.isEmpty() ? padrao : lpad(t, 3).right(2);
}

// Gives the suffix of the ICMS record for a two-character CST. Codes 41 and 50 are not in the
// table and get "06" from the default, the same as 40, which matches the branch they share in
// icms. Unlisted codes get "06" as well.
QString TagIcmsNFe(const QString &cst)
{
    static const QHash<QString, QString> tags{
        {QStringLiteral("00"), QStringLiteral("02")}, {QStringLiteral("10"), QStringLiteral("03")}, {QStringLiteral("20"), QStringLiteral("04")},
        {QStringLiteral("30"), QStringLiteral("05")}, {QStringLiteral("40"), QStringLiteral("06")}, {QStringLiteral("51"), QStringLiteral("07")},
        {QStringLiteral("60"), QStringLiteral("08")}, {QStringLiteral("70"), QStringLiteral("09")}, {QStringLiteral("90"), QStringLiteral("10")},
    };
    return tags.value(cst, QStringLiteral("06"));
}

// Gives "07" for the situations that carry an IPI value and "08" for the rest. The four numbers
// repeat the test in ipi, which picks the fields while this picks the identifier; if they differ,
// a record gets the wrong fields for its name.
QString TagIpiNFe(const QString &cstIpi)
{
    const int n = numero(cstIpi);
    return n == 0 || n == 49 || n == 50 || n == 99 ? QStringLiteral("07") : QStringLiteral("08");
}

// Gives the record suffix for both PIS and COFINS, with the cases of contribuicao: 1 and 2 give
// "02", 3 gives "03", 99 gives "05", and all others, 7 among them, give "04".
QString TagPisCofinsNFe(const QString &cst)
{
    const int n = numero(cst);
    if (n == 1 || n == 2)
        return QStringLiteral("02");
    if (n == 3)
        return QStringLiteral("03");
    if (n == 99)
        return QStringLiteral("05");
    return QStringLiteral("04");
}

// --- The generator ---------------------------------------------------------------------------------------------

ParametrosNFeTexto LeParametrosNFeTexto(db::Connection &c, qint64 codigoEmpresa)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG #8110*/ PASTA_DESTINO_NFE, IDENTIFICACAO_AMBIENTE_NFE, IP_NFE, PORTA_NFE, "
                                                    "TIPO_EMISSOR, IMPRIME_DANFE_CONFERENCIA FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                     Params{{QStringLiteral("EMPRESA"), codigoEmpresa}});
    ParametrosNFeTexto p;
    // A company without a parameter row gets the default-constructed settings instead of an error.
    if (rs.isEmpty())
        return p;
    p.pastaDestino = rs.value(0, QStringLiteral("PASTA_DESTINO_NFE")).toString();
    p.ambiente = rs.value(0, QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).toInt();
    p.ipNfe = rs.value(0, QStringLiteral("IP_NFE")).toString().trimmed();
    p.portaNfe = rs.value(0, QStringLiteral("PORTA_NFE")).toString().trimmed();
    p.tipoEmissor = rs.value(0, QStringLiteral("TIPO_EMISSOR")).toInt();
    p.imprimeDanfeConferencia = rs.value(0, QStringLiteral("IMPRIME_DANFE_CONFERENCIA")).toInt();
    return p;
}

// Looks up number, series and recipient of one requested invoice, for the list of those that were
// not generated. The recipient is a customer for F, A and DS, a supplier for DE, and the entity
// behind the supplier for the remaining types.
std::optional<NotaSolicitada> BuscaNotaSolicitada(db::Connection &c, const QString &tpnf, qint64 sequencial)
{
    QString sql;
    if (tpnf == QLatin1String("F") || tpnf == QLatin1String("A"))
        sql = QStringLiteral("SELECT /*PRG #8110*/ N.NOTA_SAIDA AS NOTA, N.SERIE, C.CODIGO_CLIENTE AS CODIGO, C.RAZAO_SOCIAL AS NOME "
                             "FROM KORVA_MAT.NOTA_SAIDA N JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                             "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ");
    else if (tpnf == QLatin1String("DE"))
        sql = QStringLiteral("SELECT /*PRG #8110*/ N.NOTA_SAIDA AS NOTA, N.SERIE, F.CODIGO_FORNECEDOR AS CODIGO, F.RAZAO_SOCIAL AS NOME "
                             "FROM KORVA_MAT.NOTA_SAIDA N JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                             "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ");
    else if (tpnf == QLatin1String("DS"))
        sql = QStringLiteral("SELECT /*PRG #8110*/ N.NOTA_ENTRADA AS NOTA, N.SERIE, C.CODIGO_CLIENTE AS CODIGO, C.RAZAO_SOCIAL AS NOME "
                             "FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                             "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQ");
    else
        sql = QStringLiteral("SELECT /*PRG #8110*/ N.NOTA_ENTRADA AS NOTA, N.SERIE, ENT.ID_ENTIDADE AS CODIGO, ENT.NOME "
                             "FROM KORVA_MAT.NOTA_ENTRADA N LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                             "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = F.ID_ENTIDADE "
                             "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQ");
    const db::ResultSet rs = c.query(sql, Params{{QStringLiteral("SEQ"), sequencial}});
    // Apart from the last query, the recipient is reached by an inner join, so an invoice without
    // its customer or supplier also ends here. The last query uses left joins and still finds the
    // invoice, with the recipient's columns empty.
    if (rs.isEmpty())
        return std::nullopt;
    NotaSolicitada n;
    // Kept as text made by QString::number; GeraArquivoNFe compares it with ids formatted the same
    // way.
    n.sequencial = QString::number(sequencial);
    n.nota = lpad(QString::number(rs.value(0, QStringLiteral("NOTA")).toLongLong()), 9);
    n.serie = lpad(rs.value(0, QStringLiteral("SERIE")).toString(), 3);
    // The limit of 40 applies to code, separator and name together, so a longer code leaves less
    // room for the name.
    n.destinatario = QString(rs.value(0, QStringLiteral("CODIGO")).toString() + QStringLiteral(" - ") + rs.value(0, QStringLiteral("NOME")).toString()).left(40);
    return n;
}

// Puts together the lowest and highest number, the user, the moment and the suffix. Numbers 120 to
// 125 for user CAIXA1 start the name with "NFe_120-125_CAIXA1_"; the time down to the second
// follows, then the suffix and ".txt".
QString NomeArquivoNFe(qint64 menor, qint64 maior, const QString &usuario, const QDateTime &momento, const QString &sufixo)
{
    const auto limpa = [](QString t) {
        // Removes the characters Windows does not allow in file names. User and suffix come from
        // outside, and a slash in either would otherwise be read as a folder: "LOJA\CAIXA1"
        // becomes "LOJACAIXA1".
        for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
            t.remove(c);
        return t;
    };
    return QStringLiteral("NFe_") + QString::number(menor) + QLatin1Char('-') + QString::number(maior) + QLatin1Char('_') + limpa(usuario) +
           QLatin1Char('_') + momento.toString(QStringLiteral("ddMMyyyyHHmmss")) + limpa(sufixo) + QStringLiteral(".txt");
}

// Writes the content under a temporary name in the destination folder and renames it once
// complete, so a program watching for .txt files never picks up a half-written one. An existing
// file is not overwritten. Returns the name actually used, without the folder, which may differ
// from the one asked for.
QString GravaArquivoNFe(const QString &pasta, const QString &nome, const QByteArray &conteudo)
{
    const QDir dir(pasta);
    // Only builds the exception; the callers below throw it with the reason they have at hand.
    const auto erroSalvar = [&](const QString &motivo) {
        return core::Exception(QStringLiteral(" - Erro ao salvar o arquivo: ") + nome + kCR + QStringLiteral("Verifique se o caminho ") + pasta +
                               QStringLiteral(" está acessível.") + kCR + motivo);
    };
    // The blank test is needed besides exists(), because QDir takes an empty path as the current
    // directory.
    if (pasta.trimmed().isEmpty() || !dir.exists())
        throw core::Exception(QStringLiteral("Não foi possível criar o arquivo %1: a pasta %2 não existe.").arg(nome, pasta));
    // Created in the destination folder itself, so the rename stays within one file system. Until
    // the rename succeeds, the object deletes the file when it goes out of scope, also when an
    // exception is thrown.
    QTemporaryFile temporario(dir.filePath(QStringLiteral(".NFe_XXXXXX.tmp")));
    if (!temporario.open())
        throw core::Exception(QStringLiteral("Não foi possível criar o arquivo %1 em %2: %3").arg(nome, pasta, temporario.errorString()));
    // The flush is tested too, because write may only have filled a buffer; a full disk can show
    // up only when the data is pushed out.
    if (temporario.write(conteudo) != conteudo.size() || !temporario.flush())
        throw erroSalvar(temporario.errorString());
    // Temporary files are created readable by their owner alone, and the rename keeps the
    // permissions. Without this line a program running under another user could not open the
    // finished file.
    temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temporario.close();
    const QString base = nome.endsWith(QLatin1String(".txt")) ? nome.left(nome.size() - 4) : nome;
    QString final = nome;
    // Tries the name as given, then adds _2, _3 and so on before the extension: "a.txt",
    // "a_2.txt", "a_3.txt".
    for (int contador = 2;; ++contador) {
        if (!QFileInfo::exists(dir.filePath(final)) && temporario.rename(dir.filePath(final))) {
            // Needed after the rename: the object now follows the new name and would delete the
            // finished file in its destructor.
            temporario.setAutoRemove(false);
            return final;
        }
        // Reached when the name was taken or the rename failed. If the target is still absent, the
        // rename itself failed and another number would not help, so it is an error. If it exists,
        // perhaps created by another process since the first check, the next number is tried.
        if (!QFileInfo::exists(dir.filePath(final)))
            throw erroSalvar(temporario.errorString());
        final = base + QLatin1Char('_') + QString::number(contador) + QStringLiteral(".txt");
    }
}

// Joins the host and port that LeParametrosNFeTexto has already trimmed. The result ends in a
// slash, so a relative path can be added directly.
QString EnderecoEmissorNFe(const ParametrosNFeTexto &p)
{
    return QStringLiteral("http://") + p.ipNfe + QLatin1Char(':') + p.portaNfe + QStringLiteral("/korva-nfe/");
}

namespace {

// One table for the whole process, built on first use. It is handed out by reference, so what
// SetLeitorDocumentosNFe changes holds for later runs as well.
QHash<QString, LeitorDocumentosNFe> &leitores()
{
    static QHash<QString, LeitorDocumentosNFe> l{{QStringLiteral("ES"), &DocumentosEntradaSuprimento},
                                                 {QStringLiteral("DS"), &DocumentosDevolucaoSaida},
                                                 {QStringLiteral("EC"), &DocumentosCooperados},
                                                 {QStringLiteral("DE"), &DocumentosDevolucaoEntrada},
                                                 {QStringLiteral("F"), &DocumentosFaturamento},
                                                 {QStringLiteral("A"), &DocumentosAvulsa},
                                                 {QStringLiteral("FE"), &DocumentosFaturamentoEntrada}};
    return l;
}

// Finds the reader of the type and runs it. The requested invoices are not passed along;
// GeraArquivoNFe has put them on key list 1 before this call.
std::vector<DocumentoNFe> documentosDoTipo(db::Connection &c, const QString &tpnf, qint64 codigoEmpresa)
{
    if (!TipoDocumentoNFeValido(tpnf))
        throw core::Exception(QStringLiteral("Tipo de documento desconhecido: \"%1\".").arg(tpnf));
    // value() gives an empty function when the type has no entry. A valid type can get here after
    // its reader was removed, hence a message of its own, different from the one for an unknown
    // type.
    const LeitorDocumentosNFe leitor = leitores().value(tpnf);
    if (!leitor)
        throw core::Exception(QStringLiteral("Os documentos do tipo \"%1\" não são lidos por este módulo.").arg(tpnf));
    return leitor(c, codigoEmpresa);
}

// Keeps the document's text, "NOTA FISCAL|1|" and a carriage return before it, on its invoice's row.
void guardaTexto(db::Connection &c, const QString &tpnf, qint64 sequencial, const QString &texto)
{
    // Table and key column are chosen together from fixed names, which is why they can be inserted
    // into the SQL text; the sequence number and the invoice text are bound as parameters.
    const bool saida = TipoDocumentoNFeSaida(tpnf);
    const QString tabela = saida ? QStringLiteral("KORVA_MAT.ARQUIVO_TEXTO_NFE") : QStringLiteral("KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA");
    const QString chave = saida ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
    // The count in the heading is 1 because the row holds a single document, whereas the file's
    // heading holds the number of documents in the batch.
    const Params p{{QStringLiteral("SEQ"), sequencial}, {QStringLiteral("NFE"), QString(QStringLiteral("NOTA FISCAL|1|") + kCR + texto)}};
    const int n = c.execute(QStringLiteral("UPDATE /*PRG #8110*/ %1 SET NFE = :NFE, DATA_CRIACAO = SYSDATE, USUARIO_CRIACAO = USER WHERE %2 = :SEQ")
                                .arg(tabela, chave),
                            p);
    // No row updated means the invoice has no stored text yet, so one is inserted. Generating an
    // invoice again replaces its earlier text along with the creation date and user.
    if (n == 0)
        c.execute(QStringLiteral("INSERT /*PRG #8110*/ INTO %1 (%2, NFE, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (:SEQ, :NFE, SYSDATE, USER)")
                      .arg(tabela, chave),
                  p);
}

} // namespace

// Replaces the reader of a type, or removes it when given an empty function. The previous reader
// is returned, empty if there was none, so a caller can put it back by passing it in again.
LeitorDocumentosNFe SetLeitorDocumentosNFe(const QString &tpnf, LeitorDocumentosNFe leitor)
{
    LeitorDocumentosNFe anterior = leitores().value(tpnf);
    if (leitor)
        leitores().insert(tpnf, std::move(leitor));
    else
        leitores().remove(tpnf);
    return anterior;
}

// Runs one generation from the requested sequence numbers to the finished file. Texts are stored
// document by document before the file is written, so a failure to write the file throws after
// those statements have run; nothing here commits or rolls back. The numbering parameter nfini is
// a copy, and the caller's value does not advance.
ResultadoGeracaoNFe GeraArquivoNFe(db::Connection &c, qint64 codigoEmpresa, const std::vector<qint64> &sequenciais, const QString &tpnf,
                                   double nfini, bool interativo, const QString &usuario, const QDateTime &momento,
                                   const AcompanhamentoNFe &acomp)
{
    // Each callback is optional and is tested before use, here and in the calls below.
    const auto fase = [&](FaseGeracaoNFe f) {
        if (acomp.fase)
            acomp.fase(f);
    };
    if (acomp.inicio)
        acomp.inicio(int(sequenciais.size()));
    ResultadoGeracaoNFe r;
    r.parametros = LeParametrosNFeTexto(c, codigoEmpresa);
    const ParametrosNFeTexto &p = r.parametros;

    // The list must be emptied first, or keys left from an earlier run would be selected again.
    globals::LimpaClausulaIn(1);
    std::vector<NotaSolicitada> solicitadas;
    // A type whose documents this module does not read fails at its document query below.
    const bool consulta = !TipoDocumentoNFeValido(tpnf) || bool(leitores().value(tpnf));
    for (qint64 s : sequenciais) {
        // Every requested number goes on the list, even if the lookup below finds nothing for it.
        globals::InsereClausulaIn(1, QVariant(s));
        if (!consulta)
            continue;
        // An invoice that is not found is left out here, and so it cannot appear in naoGeradas at
        // the end either.
        if (auto n = BuscaNotaSolicitada(c, tpnf, s))
            solicitadas.push_back(std::move(*n));
    }

    fase(FaseGeracaoNFe::Buscando);
    const std::vector<DocumentoNFe> documentos =
        etapa(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s): "), [&] { return documentosDoTipo(c, tpnf, codigoEmpresa); });
    r.documentos = int(documentos.size());

    // When the reader returns nothing, no file is written and the later phases are not announced,
    // but the requested invoices are still reported as not generated further down.
    if (!documentos.empty()) {
        if (interativo) {
            if (acomp.primeiraLinha)
                acomp.primeiraLinha();
            fase(FaseGeracaoNFe::Montando);
        }
        QString arquivo;
        // Start values that any document replaces: the lowest begins at the largest nine-digit
        // number and the highest at 0.
        qint64 menor = 999999999, maior = 0;
        int contador = 0;
        QString romaneio;
        // The observation rows of the types that have them, read once for all the documents.
        std::map<qint64, QString> observacoes;
        if (p.tipoEmissor != 1)
            observacoes = etapa(QStringLiteral(" - Erro ao selecionar as informações adicionais da nota: "),
                                [&] { return ObservacoesDocumentosNFe(c, tpnf); });
        // Key list 2 is what the conference queries join to. It is cleared only when there are
        // documents, so a run that finds none leaves the earlier contents in place.
        globals::LimpaClausulaIn(2);
        for (const DocumentoNFe &d : documentos) {
            // Comes before the tipoEmissor test, so the conference report has its keys even in the
            // mode that builds no text. Documents without a positive fiscal id are left out.
            if (d.idNotaFiscal > 0)
                globals::InsereClausulaIn(2, QVariant(d.idNotaFiscal));
            if (p.tipoEmissor == 1)
                continue;
            if (acomp.documento)
                acomp.documento();
            ++contador;
            r.gerados.push_back(d.sequencialNota);
            // Indexing the map gives an empty text for a document without an observation row. It
            // is a local copy, because TextoDocumentoNFe changes it.
            QString observacao = observacoes[d.sequencialNota];
            qint64 numeroNota = d.numero;
            // Type F with ambiente 2 and a start number takes consecutive numbers in place of the
            // real ones: a start of 500 and three documents give 500, 501 and 502. The sequence
            // number is untouched, so the stored text still goes to the real invoice's row.
            if (tpnf == QLatin1String("F") && nfini > -1 && p.ambiente == 2)
                numeroNota = qint64(nfini++);
            if (p.tipoEmissor == 2) {
                // Uses the number as written in the text, so the file name shows the replaced
                // range when numbers were replaced.
                menor = std::min(menor, numeroNota);
                maior = std::max(maior, numeroNota);
                // Accents are removed once, ahead of both uses, so the stored text and the file
                // carry the same records.
                const QString texto = globals::RemoveAcentos(TextoDocumentoNFe(tpnf, d, numeroNota, observacao));
                etapa(QStringLiteral(" - Erro ao registro de log: "), [&] { guardaTexto(c, tpnf, d.sequencialNota, texto); });
                arquivo += texto;
                // Overwritten by each document, so the file name gets the value of the last one.
                romaneio = d.campos.value(QStringLiteral("SEQUENCIAL_ROMANEIO")).trimmed();
            }
            // Runs for DS in every mode except tipoEmissor 1, whether or not a text was built.
            if (tpnf == QLatin1String("DS"))
                GravaInscricaoSubstitutoNFe(c, d.idNotaFiscal);
        }
        fase(FaseGeracaoNFe::Gravando);
        if (p.tipoEmissor == 2) {
            const QString sufixo = tpnf == QLatin1String("F") ? QStringLiteral("(Romaneio_") + romaneio + QLatin1Char(')') : QString();
            const QString nome = NomeArquivoNFe(menor, maior, usuario, momento, sufixo);
            // The number of documents goes in front of the joined texts, so this line can only be
            // made after the loop. The conversion to Windows-1252 bytes covers the heading and the
            // records together.
            const QByteArray conteudo =
                formats::ParaWindows1252(QStringLiteral("NOTA FISCAL|") + QString::number(contador) + QLatin1Char('|') + kCR + arquivo);
            r.nomeArquivo = GravaArquivoNFe(p.pastaDestino, nome, conteudo);
        }
        fase(FaseGeracaoNFe::Fim);
    }

    if (p.tipoEmissor == 2) {
        // Lists the invoices that were found by the lookup but not returned by the reader. With
        // 10, 11 and 12 requested and found, and 10 and 12 generated, the result names 11.
        for (const NotaSolicitada &n : solicitadas) {
            const bool gerada = std::any_of(r.gerados.begin(), r.gerados.end(), [&](qint64 g) { return QString::number(g) == n.sequencial; });
            if (!gerada)
                r.naoGeradas.push_back({n.sequencial, QStringLiteral("Nota: ") + n.nota, QStringLiteral("Série: ") + n.serie,
                                        QStringLiteral("Destinatário: ") + n.destinatario});
        }
    }
    return r;
}

// --- Conference report -----------------------------------------------------------------------------------------

QStringList ColunasConferenciaNFe()
{
    return {QStringLiteral("ID_NOTA_FISCAL"), QStringLiteral("NOTA"),          QStringLiteral("SERIE"),         QStringLiteral("TIPO_NOTA"),
            QStringLiteral("EMITENTE"),       QStringLiteral("CNPJ_EMITENTE"), QStringLiteral("DESTINATARIO"),  QStringLiteral("CNPJ_DESTINATARIO"),
            QStringLiteral("DATA_EMISSAO"),   QStringLiteral("DATA_ENTRADA"),  QStringLiteral("BASE_ICMS"),     QStringLiteral("VALOR_ICMS"),
            QStringLiteral("TOTAL_PRODUTOS"), QStringLiteral("FRETE"),         QStringLiteral("DESCONTOS"),     QStringLiteral("VALOR_TOTAL"),
            QStringLiteral("TRANSPORTADORA"), QStringLiteral("VOLUMES"),       QStringLiteral("PESO_BRUTO"),    QStringLiteral("PESO_LIQUIDO"),
            QStringLiteral("FATURAS"),        QStringLiteral("OBSERVACOES"),   QStringLiteral("CODIGO_ITEM"),   QStringLiteral("DESCRICAO_ITEM"),
            QStringLiteral("CFOP"),           QStringLiteral("UNIDADE"),       QStringLiteral("QUANTIDADE"),    QStringLiteral("VALOR_UNITARIO"),
            QStringLiteral("VALOR_ITEM")};
}

namespace {

// The conference report's queries of one side: the invoices whose ID_NOTA_FISCAL is on key list 2, their
// items and their titles, under the same column names.
struct ConsultasConferencia
{
    // The first three are SQL; tipoNota is the label printed on each row of that side. Both sides
    // must return the same column names, because linhasConferencia reads them without knowing
    // which side it has.
    const char *notas, *itens, *faturas, *tipoNota;
};

// The recipient is the supplier, else the customer, else the rural property's entity, which is
// joined only when the first two are missing. ICMS totals are subqueries so that several tax rows
// do not multiply the invoice. The item query is a union ordered by position: column 1 is the
// invoice and column 9 the item order, so inserting a column before the ninth breaks the order.
const ConsultasConferencia kConferenciaEntrada{
    "SELECT /*PRG #8110*/ NE.ID_NOTA_FISCAL, NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, NE.NOTA_ENTRADA AS NUMERO_NOTA, NE.SERIE, "
    "E.RAZAO_SOCIAL AS EMITENTE, E.CGC AS CNPJ_EMITENTE, ENT.NOME AS DESTINATARIO, ENT.CPF_CNPJ AS CNPJ_DESTINATARIO, NE.DATA_EMISSAO, "
    "NE.DATA_ENTRADA, NE.TOTAL_PRODUTOS, NE.FRETE, NE.DESCONTOS, NE.VALOR_TOTAL, T.RAZAO_SOCIAL AS TRANSPORTADORA, NE.ESPECIE_VOLUMES, "
    "NE.PESO_BRUTO, NE.PESO_LIQUIDO, NE.OBSERVACOES, "
    "(SELECT SUM(TR.BASE_CALCULO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA TR WHERE TR.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
    "AND TR.CODIGO_TIPO_IMPOSTO = 1) AS BASE_ICMS, "
    "(SELECT SUM(TR.IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA TR WHERE TR.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
    "AND TR.CODIGO_TIPO_IMPOSTO = 1) AS VALOR_ICMS "
    "FROM KORVA_MAT.NOTA_ENTRADA NE "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 2 AND K.NUMERO = NE.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
    "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE "
    "LEFT JOIN KORVA_COOP.PROPRIEDADE_RURAL PC ON PC.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL AND F.CODIGO_FORNECEDOR IS NULL "
    "AND CL.CODIGO_CLIENTE IS NULL "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = COALESCE(F.ID_ENTIDADE, CL.ID_ENTIDADE, PC.ID_ENTIDADE) "
    "LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA "
    "ORDER BY NE.NOTA_ENTRADA, NE.SEQUENCIAL_NOTA_ENTRADA",
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, COALESCE(M.CODIGO_MATERIAL, I.CODIGO_MATERIAL) AS CODIGO_ITEM, "
    "COALESCE(I.DETALHES, M.NOME) AS DESCRICAO_ITEM, I.CODIGO_NATUREZA_OPERACAO AS CFOP, I.UNIDADE_ENTRADA AS UNIDADE, I.QUANTIDADE, "
    "I.VALOR_UNITARIO, I.VALOR_TOTAL AS VALOR_ITEM, I.SEQUENCIAL_ITEM_ENTRADA AS ORDEM "
    "FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 2 AND K.NUMERO = NE.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    // a cooperative member's milk: one item per collection
    "UNION ALL SELECT CL.SEQUENCIAL_NOTA_ENTRADA, CAST(CL.ID_COLETA_LEITE AS VARCHAR(20)), M.NOME, CL.CODIGO_NATUREZA_OPERACAO, 'LT', "
    "CL.QUANTIDADE, CL.VALOR_UNITARIO, CL.VALOR_TOTAL, CL.ID_COLETA_LEITE "
    "FROM KORVA_COOP.COLETA_LEITE CL JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = CL.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 2 AND K.NUMERO = NE.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = CL.SEQUENCIAL_MATERIAL "
    "ORDER BY 1, 9",
    "SELECT /*PRG #8110*/ TP.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, TP.NUMERO_TITULO, TP.DATA_VENCIMENTO, TP.VALOR_TITULO "
    "FROM KORVA_FIN.TITULO_PAGAR TP JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 2 AND K.NUMERO = NE.ID_NOTA_FISCAL "
    "ORDER BY TP.SEQUENCIAL_NOTA_ENTRADA, TP.DATA_VENCIMENTO, TP.NUMERO_TITULO",
    "0 - Entrada"};

// The outgoing invoices (purchase returns): the recipient is the supplier or else the customer, the
// volumes and weights those of the return record, the ICMS totals summed from the items, the titles the
// receivables tied to the invoice.
const ConsultasConferencia kConferenciaSaida{
    "SELECT /*PRG #8110*/ NS.ID_NOTA_FISCAL, NS.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, NS.NOTA_SAIDA AS NUMERO_NOTA, NS.SERIE, "
    "E.RAZAO_SOCIAL AS EMITENTE, E.CGC AS CNPJ_EMITENTE, ENT.NOME AS DESTINATARIO, ENT.CPF_CNPJ AS CNPJ_DESTINATARIO, NS.DATA_EMISSAO, "
    "NS.DATA_SAIDA AS DATA_ENTRADA, NS.TOTAL_PRODUTOS, NS.FRETE, NS.DESCONTOS, NS.VALOR_TOTAL, T.RAZAO_SOCIAL AS TRANSPORTADORA, "
    "ND.ESPECIE_VOLUMES, ND.PESO_BRUTO, ND.PESO_LIQUIDO, NS.OBSERVACOES_CORPO AS OBSERVACOES, "
    "(SELECT SUM(I.BASE_CALCULO_ICMS) FROM KORVA_MAT.ITEM_NOTA_SAIDA I WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA) AS BASE_ICMS, "
    "(SELECT SUM(I.VALOR_ICMS) FROM KORVA_MAT.ITEM_NOTA_SAIDA I WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA) AS VALOR_ICMS "
    "FROM KORVA_MAT.NOTA_SAIDA NS "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 2 AND K.NUMERO = NS.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NS.CODIGO_FORNECEDOR "
    "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = COALESCE(F.ID_ENTIDADE, CL.ID_ENTIDADE) "
    "LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA "
    "LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
    "ORDER BY NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA",
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, M.CODIGO_MATERIAL AS CODIGO_ITEM, "
    "COALESCE(I.DETALHES, M.NOME) AS DESCRICAO_ITEM, I.CODIGO_NATUREZA_OPERACAO AS CFOP, I.UNIDADE, I.QUANTIDADE, I.VALOR_UNITARIO, "
    "I.VALOR_TOTAL AS VALOR_ITEM "
    "FROM KORVA_MAT.ITEM_NOTA_SAIDA I JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 2 AND K.NUMERO = NS.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    "ORDER BY I.SEQUENCIAL_NOTA_SAIDA, I.SEQUENCIAL_ITEM_SAIDA",
    "SELECT /*PRG #8110*/ RT.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, TR.NUMERO_TITULO, TR.DATA_VENCIMENTO, TR.VALOR AS VALOR_TITULO "
    "FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT "
    "JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER "
    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 2 AND K.NUMERO = NS.ID_NOTA_FISCAL "
    "ORDER BY RT.SEQUENCIAL_NOTA_SAIDA, TR.DATA_VENCIMENTO, TR.NUMERO_TITULO",
    "1 - Saída"};

// Runs one side's three queries and joins their results in memory by the invoice's sequence
// number. It appends one row per item, with the invoice's columns repeated on each. The lookup
// maps are local to the call, so equal sequence numbers on the incoming and outgoing sides do not
// mix.
void linhasConferencia(db::Connection &c, const ConsultasConferencia &q, std::vector<LinhaConferenciaNFe> &linhas)
{
    const db::ResultSet notas = c.query(QString::fromLatin1(q.notas));
    const db::ResultSet itens = c.query(QString::fromLatin1(q.itens));
    const db::ResultSet faturas = c.query(QString::fromLatin1(q.faturas));

    // Each title becomes one text with number, due date and value, in the order of the query,
    // which sorts by due date within an invoice.
    std::map<qint64, QStringList> faturasDaNota;
    for (int r = 0; r < faturas.rowCount(); ++r)
        faturasDaNota[faturas.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong()]
            << faturas.value(r, QStringLiteral("NUMERO_TITULO")).toString().trimmed() + QStringLiteral(" - ") +
                   faturas.value(r, QStringLiteral("DATA_VENCIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                   formats::FormatFloat(QStringLiteral(",0.00"), faturas.value(r, QStringLiteral("VALOR_TITULO")).toDouble());
    // Holds row numbers of the item result instead of copies. They stay in query order, which
    // keeps the items of an invoice sorted.
    std::map<qint64, std::vector<int>> itensDaNota;
    for (int r = 0; r < itens.rowCount(); ++r)
        itensDaNota[itens.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong()].push_back(r);

    for (int r = 0; r < notas.rowCount(); ++r) {
        const qint64 seq = notas.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong();
        LinhaConferenciaNFe cab;
        // These columns have the same name in the query and in the report and are copied directly;
        // the ones below are renamed, formatted or computed.
        for (const char *col : {"ID_NOTA_FISCAL", "SERIE", "EMITENTE", "DESTINATARIO", "DATA_EMISSAO", "DATA_ENTRADA", "BASE_ICMS", "VALOR_ICMS",
                                "TOTAL_PRODUTOS", "FRETE", "DESCONTOS", "VALOR_TOTAL", "TRANSPORTADORA", "PESO_BRUTO", "PESO_LIQUIDO", "OBSERVACOES"})
            cab.valores[QString::fromLatin1(col)] = notas.value(r, QString::fromLatin1(col));
        cab.valores[QStringLiteral("NOTA")] = lpad(QString::number(notas.value(r, QStringLiteral("NUMERO_NOTA")).toLongLong()), 9);
        // Read as UTF-8 because the outgoing label contains an accented letter; the queries and
        // column names are plain ASCII, so Latin-1 does for them.
        cab.valores[QStringLiteral("TIPO_NOTA")] = QString::fromUtf8(q.tipoNota);
        cab.valores[QStringLiteral("CNPJ_EMITENTE")] = notas.value(r, QStringLiteral("CNPJ_EMITENTE"));
        cab.valores[QStringLiteral("CNPJ_DESTINATARIO")] = notas.value(r, QStringLiteral("CNPJ_DESTINATARIO"));
        cab.valores[QStringLiteral("VOLUMES")] = notas.value(r, QStringLiteral("ESPECIE_VOLUMES"));
        // An invoice without titles gets an empty entry from the map, and joining that gives an
        // empty text.
        cab.valores[QStringLiteral("FATURAS")] = faturasDaNota[seq].join(QStringLiteral("; "));
        const std::vector<int> &its = itensDaNota[seq];
        // An invoice without items still yields one row, with the item columns absent, so it does
        // not vanish from the report. Two invoices, one with three items and one with none, give
        // four rows.
        if (its.empty()) {
            linhas.push_back(cab);
            continue;
        }
        for (int ir : its) {
            // Starts from a copy of the invoice's columns, so one item's values never carry over
            // to the next row.
            LinhaConferenciaNFe l = cab;
            for (const char *col : {"CODIGO_ITEM", "DESCRICAO_ITEM", "CFOP", "UNIDADE", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_ITEM"})
                l.valores[QString::fromLatin1(col)] = itens.value(ir, QString::fromLatin1(col));
            linhas.push_back(std::move(l));
        }
    }
}

} // namespace

// Returns the incoming invoices first and the outgoing ones after them. Both sides read the same
// key list 2, and a side with no matching id simply adds no rows. The list has to be filled
// beforehand, which GeraArquivoNFe does.
std::vector<LinhaConferenciaNFe> LinhasConferenciaNFe(db::Connection &c)
{
    std::vector<LinhaConferenciaNFe> linhas;
    linhasConferencia(c, kConferenciaEntrada, linhas);
    linhasConferencia(c, kConferenciaSaida, linhas);
    return linhas;
}

} // namespace korva::fiscal_services
