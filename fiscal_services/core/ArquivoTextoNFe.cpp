#include "fiscal_services/core/ArquivoTextoNFe.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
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

namespace {

const QString kBranco = QStringLiteral(" ");
const QChar kCR = QLatin1Char('\r');
constexpr int kLimiteObservacao = 4344;

// A text as the queries give it: trimmed, a single blank when nothing is left.
QString txt(const QString &v)
{
    const QString t = v.trimmed();
    return t.isEmpty() ? kBranco : t;
}
QString txt(const QVariant &v)
{
    return v.isNull() ? kBranco : txt(v.toString());
}
bool vazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}
// A number with `casas` decimals, a blank when null.
QString num(const QVariant &v, int casas = 2)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? kBranco : ValorNFe(v.toDouble(), casas);
}
QString lpad(const QString &t, int n, QChar c = QLatin1Char('0'))
{
    return t.rightJustified(n, c, false);
}
int numero(const QString &t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : -1;
}
QString semQuebras(QString t)
{
    return t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// A step of the run that failed: its prefix, a carriage return and the underlying message. A step inside
// another (the item query inside the document reader) keeps its own prefix.
class FalhaEtapa : public core::Exception
{
public:
    using core::Exception::Exception;
};

template <class F> auto etapa(const QString &prefixo, F &&f)
{
    try {
        return f();
    } catch (const FalhaEtapa &) {
        throw;
    } catch (const std::exception &e) {
        throw FalhaEtapa(prefixo + kCR + QString::fromUtf8(e.what()));
    }
}

// The records of one document.
class Registros
{
public:
    explicit Registros(const ColunasNFe &c) : m_c(c) {}

    QString v(const ColunasNFe &c, const QString &nome) const
    {
        const auto it = c.constFind(nome);
        return it == c.constEnd() ? kBranco : *it;
    }
    QString v(const QString &nome) const { return v(m_c, nome); }

    // The identifier, then each field followed by "|", then the carriage return.
    void registro(const QString &id, const QStringList &campos)
    {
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
        QStringList campos;
        for (const char *n : nomes)
            campos << v(QString::fromLatin1(n));
        registro(id, campos);
    }
    void item(const ColunasNFe &i, const QString &id, std::initializer_list<const char *> nomes)
    {
        QStringList campos;
        for (const char *n : nomes)
            campos << v(i, QString::fromLatin1(n));
        registro(id, campos);
    }

    QString texto() const { return m_texto; }

private:
    const ColunasNFe &m_c;
    QString m_texto;
};

void icms(Registros &r, const ColunasNFe &i)
{
    const QString cst = r.v(i, QStringLiteral("CST"));
    const QString id = QStringLiteral("N") + r.v(i, QStringLiteral("TAG_N"));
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

void ipi(Registros &r, const ColunasNFe &i)
{
    if (r.v(i, QStringLiteral("CRIA_TAG_O")).trimmed() != QLatin1String("SIM"))
        return;
    r.item(i, QStringLiteral("O"), {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"});
    const QString id = QStringLiteral("O") + r.v(i, QStringLiteral("TAG_O07_O08"));
    const int n = numero(r.v(i, QStringLiteral("CST_IPI")));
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
    const int n = numero(cst);
    if (n == 1 || n == 2)
        r.registro(id, {cst, r.v(i, base), r.v(i, aliq), r.v(i, valor)});
    else if (n == 3)
        r.registro(id, {cst, r.v(i, qBC), r.v(i, vAliq), r.v(i, valor)});
    else if (n == 99) {
        r.registro(id, {cst, r.v(i, valor)});
        r.registro(letra + QStringLiteral("07"), {r.v(i, base), r.v(i, aliq)});
    } else
        r.registro(id, {cst});
    if (pis && n != 7) {
        r.registro(QStringLiteral("R"), {r.v(i, valor)});
        r.registro(QStringLiteral("R02"), {r.v(i, base), r.v(i, aliq)});
    }
}

// The references step: one B13 or B14 per referenced document and the observation text extended.
void referencias(Registros &r, const QString &tpnf, const DocumentoNFe &d, QString &observacao)
{
    if (d.referencias.empty())
        return;
    const QString tipo = r.v(d.referencias.front(), QStringLiteral("TIPO")).trimmed();
    QString prefixo;
    if (tpnf == QLatin1String("DS"))
        prefixo = QStringLiteral("Entrada devolução referente a:");
    else if (tpnf == QLatin1String("A") && tipo == QLatin1String("D"))
        prefixo = QStringLiteral("Saída devolução referente a:");
    else if (tipo == QLatin1String("C"))
        prefixo = QStringLiteral("Nota Complementar referente a:");
    for (const ColunasNFe &ref : d.referencias) {
        const QString chave = r.v(ref, QStringLiteral("refNFe")).trimmed();
        if (!chave.isEmpty())
            r.registro(QStringLiteral("B13"), {chave});
        else
            r.item(ref, QStringLiteral("B14"), {"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"});
        if (tpnf == QLatin1String("DS") || tpnf == QLatin1String("A"))
            prefixo += ref.value(QStringLiteral("observacao"));
    }
    observacao = QString(observacao.trimmed() + kBranco + prefixo.trimmed()).trimmed().left(kLimiteObservacao);
}

} // namespace

bool TipoDocumentoNFeValido(const QString &tpnf)
{
    static const QStringList tipos{QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("DE"), QStringLiteral("DS"),
                                   QStringLiteral("FE"), QStringLiteral("ES"), QStringLiteral("EC")};
    return tipos.contains(tpnf);
}

bool TipoDocumentoNFeSaida(const QString &tpnf)
{
    return tpnf == QLatin1String("F") || tpnf == QLatin1String("A") || tpnf == QLatin1String("DE");
}

QString TextoDocumentoNFe(const QString &tpnf, const DocumentoNFe &d, qint64 numeroNota, QString &observacao)
{
    Registros r(d.campos);
    r.doc(QStringLiteral("A"), {"versao", "id"});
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
    r.doc(QStringLiteral("E") + r.v(QStringLiteral("TAG_E02_03")), {"CNPJdest"});
    r.doc(QStringLiteral("E05"), {"xLgrdest", "nrodest", "xCpldest", "xBairrodest", "cMundest", "xMundest", "UFdest", "CEPdest", "cPaisdest",
                                  "xPaisdest", "fonedest"});
    if (tpnf == QLatin1String("F") && !r.v(QStringLiteral("sequencial_local_entrega")).trimmed().isEmpty())
        r.doc(QStringLiteral("G"), {"CNPJentr", "xLgrentr", "nroentr", "xCplentr", "xBairroentr", "cMunentr", "xMunentr", "UFentr"});
    int n = 0;
    for (const ColunasNFe &i : d.itens) {
        r.registro(QStringLiteral("H"), {QString::number(++n), r.v(i, QStringLiteral("infAdProd"))});
        r.item(i, QStringLiteral("I"), {"cProd", "cEAN", "xProd", "NCM", "EX_TIPI", "genero", "CFOP", "uCom", "qCom", "vUnCom", "vProd",
                                        "cEANtrib", "uTrib", "qTrib", "vUnTrib", "vFrete", "vSeg", "vDesc"});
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
        if (d.titulos.empty())
            r.registro(QStringLiteral("Y02"), {QString(), QString(), QString(), QString()});
        else
            r.item(d.titulos.front(), QStringLiteral("Y02"), {"NFAT", "VORIG", "VDESC", "VLIQ"});
        for (const ColunasNFe &t : d.titulos)
            r.item(t, QStringLiteral("Y07"), {"NDUP", "DVENC", "VDUP"});
    }
    r.registro(QStringLiteral("Z"), {r.v(QStringLiteral("infAdFisco")), r.v(QStringLiteral("infCpl")) + observacao});
    return r.texto();
}

// --- Field rules -----------------------------------------------------------------------------------------------

QString ValorNFe(double valor, int casas)
{
    const double v = formats::DatabaseRound(valor, casas);
    QString t = QString::number(v == 0.0 ? 0.0 : v, 'f', casas);
    if (t.startsWith(QLatin1Char('-')) && t.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        t.remove(0, 1);
    return t;
}

QString FoneNFe(const QString &fone)
{
    QString d = entry_invoice::ApenasDigitos(fone).left(11).rightJustified(11, QLatin1Char(' '));
    return d.mid(1).remove(QLatin1Char(' '));
}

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
            inicio = !c.isDigit();
        }
    }
    return t;
}

QString CompletaInscricaoEstadual(const QString &inscricao, const QString &uf, const QString &tipoPessoa)
{
    const QString t = inscricao.trimmed();
    if (t.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ISENTO");
    const QString d = entry_invoice::ApenasDigitos(t);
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

QString ChaveAcessoNFe(const QString &codigoUf, const QDate &emissao, const QString &cnpj, const QString &modelo, int serie, qint64 numeroNota,
                       qint64 codigo)
{
    const QString semDigito = lpad(entry_invoice::ApenasDigitos(codigoUf), 2) + emissao.toString(QStringLiteral("yyMM")) + lpad(entry_invoice::ApenasDigitos(cnpj), 14) +
                              lpad(entry_invoice::ApenasDigitos(modelo), 2) + lpad(QString::number(serie), 3) + lpad(QString::number(numeroNota), 9) +
                              lpad(QString::number(codigo), 9);
    return semDigito + globals::DigitoModulo11(semDigito, 9, false);
}

QString CstNFe(const QString &situacao, const QString &padrao)
{
    const QString t = situacao.trimmed();
    return t.isEmpty() ? padrao : lpad(t, 3).right(2);
}

QString TagIcmsNFe(const QString &cst)
{
    static const QHash<QString, QString> tags{
        {QStringLiteral("00"), QStringLiteral("02")}, {QStringLiteral("10"), QStringLiteral("03")}, {QStringLiteral("20"), QStringLiteral("04")},
        {QStringLiteral("30"), QStringLiteral("05")}, {QStringLiteral("40"), QStringLiteral("06")}, {QStringLiteral("51"), QStringLiteral("07")},
        {QStringLiteral("60"), QStringLiteral("08")}, {QStringLiteral("70"), QStringLiteral("09")}, {QStringLiteral("90"), QStringLiteral("10")},
    };
    return tags.value(cst, QStringLiteral("06"));
}

QString TagIpiNFe(const QString &cstIpi)
{
    const int n = numero(cstIpi);
    return n == 0 || n == 49 || n == 50 || n == 99 ? QStringLiteral("07") : QStringLiteral("08");
}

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

// --- Documents of type "ES" ------------------------------------------------------------------------------------

namespace {

// The invoices on key list 1 with their company, counterparty and carrier, under the same column names for
// every type. The counterparty is the supplier's or else the customer's entity for "ES", the customer's for
// "DS" (a customer's return), the cooperative member's rural property (KORVA_COOP) with its entity, else the
// supplier's, for "EC", and the supplier's at its rural property for "DE", the outgoing invoice of a purchase
// return, whose volumes and weights are those of its return record. The fragments are fixed texts chosen by
// the type, never input.
QString sqlDocumentos(const QString &tpnf)
{
    const bool cooperado = tpnf == QLatin1String("EC");
    const bool saida = tpnf == QLatin1String("DE");
    const QString propriedade = cooperado ? QStringLiteral("KORVA_COOP.PROPRIEDADE_RURAL") : QStringLiteral("KORVA_PEC.PROPRIEDADE_RURAL");
    const QString colunasPropriedade =
        cooperado ? QStringLiteral("COALESCE(PR.INSCRICAO_PRODUTOR, PR.INSCRICAO_ESTADUAL) AS PR_IE, NULL AS PR_TELEFONE, PR.CNPJ AS PR_CNPJ, ")
                  : QStringLiteral("PR.INSCRICAO_PRODUTOR AS PR_IE, PR.TELEFONE AS PR_TELEFONE, NULL AS PR_CNPJ, ");
    QString entidade = QStringLiteral("COALESCE(F.ID_ENTIDADE, CL.ID_ENTIDADE)");
    if (tpnf == QLatin1String("DS"))
        entidade = QStringLiteral("CL.ID_ENTIDADE");
    else if (cooperado)
        entidade = QStringLiteral("COALESCE(PR.ID_ENTIDADE, F.ID_ENTIDADE)");
    else if (saida)
        entidade = QStringLiteral("F.ID_ENTIDADE");
    const QString cepDestinatario = cooperado ? QStringLiteral("COALESCE(PR.CEP, ENT.CEP)") : QStringLiteral("ENT.CEP");
    const QString nota = saida ? QStringLiteral(
                                     "NE.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, NE.CODIGO_EMPRESA, NE.ID_NOTA_FISCAL, NE.NOTA_SAIDA AS NUMERO_NOTA, "
                                     "NE.SERIE, NE.DATA_EMISSAO, NE.DATA_SAIDA AS DATA_SAIDA_ENTRADA, ND.ESPECIE_VOLUMES, ND.PESO_LIQUIDO, "
                                     "ND.PESO_BRUTO, ND.QUANTIDADE_VOLUMES, NE.OBSERVACOES_CORPO AS OBSERVACOES, NULL AS MODELO, ")
                               : QStringLiteral(
                                     "NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, NE.CODIGO_EMPRESA, NE.ID_NOTA_FISCAL, NE.NOTA_ENTRADA AS NUMERO_NOTA, "
                                     "NE.SERIE, NE.DATA_EMISSAO, NE.DATA_ENTRADA AS DATA_SAIDA_ENTRADA, NE.ESPECIE_VOLUMES, NE.PESO_LIQUIDO, "
                                     "NE.PESO_BRUTO, NULL AS QUANTIDADE_VOLUMES, NE.OBSERVACOES, MD.CODIGO AS MODELO, ");
    const QString origem = saida ? QStringLiteral("KORVA_MAT.NOTA_SAIDA NE "
                                                  "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_SAIDA "
                                                  "JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_SAIDA = NE.SEQUENCIAL_NOTA_SAIDA ")
                                 : QStringLiteral("KORVA_MAT.NOTA_ENTRADA NE "
                                                  "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA ");
    const QString modelo = saida ? QString()
                                 : QStringLiteral("LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = "
                                                  "NE.SEQUENCIAL_CATEGORIA_ENTRADA "
                                                  "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD ");
    const QString ordem = saida ? QStringLiteral("NE.NOTA_SAIDA, NE.SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("NE.NOTA_ENTRADA, NE.SEQUENCIAL_NOTA_ENTRADA");
    return QStringLiteral(
               "SELECT /*PRG #8110*/ %1"
               "NE.TOTAL_PRODUTOS, NE.FRETE, NE.DESCONTOS, NE.DESPESAS_ACESSORIAS, NE.VALOR_TOTAL, NE.TIPO_FRETE, "
               "NE.PLACA_VEICULO, NE.UF_PLACA, NE.OBSERVACOES_ADICIONAIS, "
               "E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.INSCRICAO_ESTADUAL, E.UF, E.TIPO_PESSOA, E.INSCRICAO_MUNICIPAL, E.CNAE, E.CGC, "
               "E.ENDERECO, E.NUMERO, E.BAIRRO, E.CIDADE, E.CEP, E.FONE, CID.CODIGO_MUNICIPIO_IBGE AS MUNICIPIO_EMPRESA, "
               "ENT.NOME AS ENT_NOME, ENT.RG_INSCRICAO AS ENT_IE, ENT.UF AS ENT_UF, ENT.TIPO_ENTIDADE AS ENT_TIPO, ENT.CPF_CNPJ AS ENT_CPF_CNPJ, "
               "ENT.ENDERECO AS ENT_ENDERECO, ENT.NUMERO AS ENT_NUMERO, ENT.BAIRRO AS ENT_BAIRRO, ENT.CIDADE AS ENT_CIDADE, ENT.CEP AS ENT_CEP, "
               "ENT.FONE AS ENT_FONE, CID2.CODIGO_MUNICIPIO_IBGE AS DEST_MUNICIPIO, CID2.DESCRICAO AS DEST_CIDADE, CID2.UF AS DEST_UF, "
               "PR.ID_PROPRIEDADE_RURAL AS PR_ID, %2PR.ENDERECO AS PR_ENDERECO, PR.BAIRRO AS PR_BAIRRO, PR.CEP AS PR_CEP, "
               "P.VERSAO_XML_NFE, P.FORMATO_IMPRESSAO_DANFE, P.IDENTIFICACAO_AMBIENTE_NFE, P.VERSAO_PROCESSO_EMISSAO_NFE, "
               "P.EXIBE_VALOR_FRETE_NFE, P.CASA_DECIMAL_PESO_NFE, P.EXIBE_PESO_NFE_ENTRADA, "
               "T.SEQUENCIAL_TRANSPORTADORA AS T_ID, T.RAZAO_SOCIAL AS T_RAZAO, T.INSCRICAO_ESTADUAL AS T_IE, T.ENDERECO AS T_ENDERECO, "
               "T.NUMERO AS T_NUMERO, T.UF AS T_UF, T.CIDADE AS T_CIDADE, T.CGC AS T_CGC, T.PLACA_VEICULO AS T_PLACA, T.UF_PLACA AS T_UF_PLACA, "
               "TE.TIPO_ENTIDADE AS T_TIPO, TE.CPF_CNPJ AS T_CPF_CNPJ "
               "FROM %3"
               "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
               "JOIN KORVA_FIN.CEP CE ON CE.CEP = E.CEP "
               "JOIN KORVA_FIN.CIDADE CID ON CID.ID_CIDADE = CE.CODIGO_CIDADE "
               "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
               "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE "
               "LEFT JOIN %4 PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL "
               "JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = %5 "
               "JOIN KORVA_FIN.CEP CE2 ON CE2.CEP = %6 "
               "JOIN KORVA_FIN.CIDADE CID2 ON CID2.ID_CIDADE = CE2.CODIGO_CIDADE "
               "LEFT JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
               "%7"
               "LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA "
               "LEFT JOIN KORVA_VEN.ENTIDADE TE ON TE.ID_ENTIDADE = T.ID_ENTIDADE "
               "ORDER BY %8")
        .arg(nota, colunasPropriedade, origem, propriedade, entidade, cepDestinatario, modelo, ordem);
}

const char *const kSqlItensEntradaSuprimento =
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, COALESCE(M.CODIGO_MATERIAL, I.CODIGO_MATERIAL) AS CODIGO_MATERIAL, M.NOME, I.DETALHES, "
    "CF.CODIGO_NCM, I.CODIGO_NATUREZA_OPERACAO, I.UNIDADE_ENTRADA, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL, "
    "I.SITUACAO_TRIBUTARIA_ICMS, I.MODALIDADE_ICMS, I.BASE_CALCULO_ICMS, I.ALIQUOTA_ICMS_NFE, I.VALOR_ICMS_NFE, I.ALIQUOTA_REDUCAO_ICMS_ST, "
    "I.BASE_CALCULO_ICMS_ST, I.ALIQUOTA_ICMS_ST, I.VALOR_ICMS_ST, I.REDUCAO_ICMS, I.SITUACAO_TRIBUTARIA_IPI, I.VALOR_IPI_NFE, "
    "I.BASE_CALCULO_IPI, I.ALIQUOTA_IPI_NFE, I.SITUACAO_TRIBUTARIA_PIS, I.BASE_CALCULO_PIS, I.ALIQUOTA_PERCENTUAL_PIS, I.VALOR_PIS_NFE, "
    "I.SITUACAO_TRIBUTARIA_COFINS, I.BASE_CALCULO_COFINS, I.ALIQUOTA_PERCENTUAL_COFINS, I.VALOR_COFINS_NFE, I.QUANTIDADE_UND "
    "FROM KORVA_MAT.ITEM_ENTRADA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    "LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
    "ORDER BY I.SEQUENCIAL_NOTA_ENTRADA, I.SEQUENCIAL_ITEM_ENTRADA";

// The milk collections an entry invoice of cooperative members pays, under the item query's column names.
const char *const kSqlColetasLeite =
    "SELECT /*PRG #8110*/ CL.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, CL.ID_COLETA_LEITE AS CODIGO_MATERIAL, M.NOME, CF.CODIGO_NCM, "
    "CL.CODIGO_NATUREZA_OPERACAO, CL.QUANTIDADE, CL.VALOR_UNITARIO, CL.VALOR_TOTAL "
    "FROM KORVA_COOP.COLETA_LEITE CL "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = CL.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = CL.SEQUENCIAL_MATERIAL "
    "LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
    "ORDER BY CL.SEQUENCIAL_NOTA_ENTRADA, CL.DATA_COLETA, CL.ID_COLETA_LEITE";

// The outgoing invoices a customer's return gives back, with the quantity returned, their stored access key,
// their issuing company and their customer.
const char *const kSqlReferenciasDevolucaoSaida =
    "SELECT /*PRG #8110*/ DC.SEQUENCIAL_NOTA_ENTRADA, DC.QUANTIDADE_DEVOLVIDA, NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA AS NUMERO_REFERENCIADO, "
    "NS.SERIE, NS.DATA_EMISSAO, NF.CHAVE_ACESSO AS CHAVE_REFERENCIADA, E.UF AS EMPRESA_UF, E.CGC AS EMPRESA_CGC, ENT.TIPO_ENTIDADE, ENT.CPF_CNPJ "
    "FROM KORVA_VEN.DEVOLUCAO_CLIENTE DC "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = DC.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = DC.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE "
    "ORDER BY DC.SEQUENCIAL_NOTA_ENTRADA, NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA, DC.ID_DEVOLUCAO_CLIENTE";

// The items of a purchase return's outgoing invoice, under the item query's column names.
const char *const kSqlItensDevolucaoEntrada =
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, M.CODIGO_MATERIAL, M.NOME, I.DETALHES, CF.CODIGO_NCM, "
    "I.CODIGO_NATUREZA_OPERACAO, I.UNIDADE AS UNIDADE_ENTRADA, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL, "
    "I.SITUACAO_TRIBUTARIA_ICMS, I.MODALIDADE_ICMS, I.BASE_CALCULO_ICMS, I.ALIQUOTA_ICMS AS ALIQUOTA_ICMS_NFE, I.VALOR_ICMS AS VALOR_ICMS_NFE, "
    "I.ALIQUOTA_REDUCAO_ICMS_ST, I.BASE_CALCULO_ICMS_ST, I.ALIQUOTA_ICMS_ST, I.VALOR_ICMS_ST, I.REDUCAO_ICMS, I.SITUACAO_TRIBUTARIA_IPI, "
    "I.VALOR_IPI AS VALOR_IPI_NFE, I.BASE_CALCULO_IPI, I.ALIQUOTA_IPI AS ALIQUOTA_IPI_NFE, I.SITUACAO_TRIBUTARIA_PIS, I.BASE_CALCULO_PIS, "
    "I.ALIQUOTA_PIS AS ALIQUOTA_PERCENTUAL_PIS, I.VALOR_PIS AS VALOR_PIS_NFE, I.SITUACAO_TRIBUTARIA_COFINS, I.BASE_CALCULO_COFINS, "
    "I.ALIQUOTA_COFINS AS ALIQUOTA_PERCENTUAL_COFINS, I.VALOR_COFINS AS VALOR_COFINS_NFE "
    "FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    "LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
    "ORDER BY I.SEQUENCIAL_NOTA_SAIDA, I.SEQUENCIAL_ITEM_SAIDA";

// The outgoing invoice's taxes summed from its items by tax type (1 ICMS, 2 IPI, 3 PIS, 4 COFINS).
const char *const kSqlTributacaoSaida =
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, 1 AS CODIGO_TIPO_IMPOSTO, SUM(I.BASE_CALCULO_ICMS) AS BASE, "
    "SUM(I.VALOR_ICMS) AS CREDITADO FROM KORVA_MAT.ITEM_NOTA_SAIDA I JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA "
    "GROUP BY I.SEQUENCIAL_NOTA_SAIDA "
    "UNION ALL SELECT I.SEQUENCIAL_NOTA_SAIDA, 2, SUM(I.BASE_CALCULO_IPI), SUM(I.VALOR_IPI) FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA GROUP BY I.SEQUENCIAL_NOTA_SAIDA "
    "UNION ALL SELECT I.SEQUENCIAL_NOTA_SAIDA, 3, SUM(I.BASE_CALCULO_PIS), SUM(I.VALOR_PIS) FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA GROUP BY I.SEQUENCIAL_NOTA_SAIDA "
    "UNION ALL SELECT I.SEQUENCIAL_NOTA_SAIDA, 4, SUM(I.BASE_CALCULO_COFINS), SUM(I.VALOR_COFINS) FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA GROUP BY I.SEQUENCIAL_NOTA_SAIDA";

// The entry invoices a purchase return gives back, with their stored access key and their supplier's state.
const char *const kSqlReferenciasDevolucaoEntrada =
    "SELECT /*PRG #8110*/ ND.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA AS NUMERO_REFERENCIADO, "
    "NE.SERIE, NE.DATA_EMISSAO, NE.CHAVE_ACESSO_NFE AS CHAVE_REFERENCIADA, ENT.UF, E.CGC AS EMPRESA_CGC "
    "FROM KORVA_MAT.NOTA_DEVOLUCAO ND "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = ND.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "JOIN KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO ENR ON ENR.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO "
    "JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ENR.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = F.ID_ENTIDADE "
    "ORDER BY ND.SEQUENCIAL_NOTA_SAIDA, NE.NOTA_ENTRADA, NE.SEQUENCIAL_NOTA_ENTRADA";

// The invoice's taxation rows summed by tax type (1 ICMS, 2 IPI, 3 PIS, 4 COFINS).
const char *const kSqlTributacaoEntrada =
    "SELECT /*PRG #8110*/ TR.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, TR.CODIGO_TIPO_IMPOSTO, SUM(TR.BASE_CALCULO) AS BASE, "
    "SUM(TR.IMPOSTO_CREDITADO) AS CREDITADO "
    "FROM KORVA_MAT.TRIBUTACAO_ENTRADA TR "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = TR.SEQUENCIAL_NOTA_ENTRADA "
    "GROUP BY TR.SEQUENCIAL_NOTA_ENTRADA, TR.CODIGO_TIPO_IMPOSTO";

struct Linha
{
    const db::ResultSet &rs;
    int row;
    // A column the query does not select (the milk collections have no tax situations) reads as null.
    QVariant operator[](const char *coluna) const
    {
        const int i = rs.columnIndex(QString::fromLatin1(coluna));
        return i < 0 ? QVariant() : rs.value(row, i);
    }
    QString s(const char *coluna) const { return (*this)[coluna].toString(); }
};

struct Somas
{
    QVariant base, creditado;
};

ColunasNFe itemEntrada(const Linha &l, bool recuperaIpi, bool semBaseIcms)
{
    ColunasNFe i;
    i[QStringLiteral("infAdProd")] = kBranco;
    i[QStringLiteral("cProd")] = txt(l["CODIGO_MATERIAL"]);
    i[QStringLiteral("cEAN")] = kBranco;
    i[QStringLiteral("xProd")] = txt((vazio(l["DETALHES"]) ? l.s("NOME") : l.s("DETALHES")).left(120));
    const QString ncm = l.s("CODIGO_NCM").remove(QLatin1Char('.')).trimmed();
    i[QStringLiteral("NCM")] = ncm.isEmpty() ? kBranco : lpad(ncm, 8);
    i[QStringLiteral("EX_TIPI")] = kBranco;
    i[QStringLiteral("genero")] = kBranco;
    i[QStringLiteral("CFOP")] = txt(entry_invoice::ApenasDigitos(l.s("CODIGO_NATUREZA_OPERACAO")).left(4));
    i[QStringLiteral("uCom")] = txt(l["UNIDADE_ENTRADA"]);
    i[QStringLiteral("qCom")] = num(l["QUANTIDADE"], 4);
    i[QStringLiteral("vUnCom")] = num(l["VALOR_UNITARIO"], 4);
    i[QStringLiteral("vProd")] = num(l["VALOR_TOTAL"]);
    i[QStringLiteral("cEANtrib")] = kBranco;
    i[QStringLiteral("uTrib")] = i[QStringLiteral("uCom")];
    i[QStringLiteral("qTrib")] = i[QStringLiteral("qCom")];
    i[QStringLiteral("vUnTrib")] = i[QStringLiteral("vUnCom")];
    i[QStringLiteral("vFrete")] = kBranco;
    i[QStringLiteral("vSeg")] = kBranco;
    i[QStringLiteral("vDesc")] = kBranco;

    const QString cst = CstNFe(l.s("SITUACAO_TRIBUTARIA_ICMS"), QStringLiteral("40"));
    i[QStringLiteral("CST")] = cst;
    i[QStringLiteral("TAG_N")] = TagIcmsNFe(cst);
    i[QStringLiteral("orig")] = QStringLiteral("0");
    i[QStringLiteral("modBC")] = vazio(l["MODALIDADE_ICMS"]) ? QStringLiteral("3") : QString::number(l["MODALIDADE_ICMS"].toInt() % 10);
    i[QStringLiteral("vBC")] = semBaseIcms ? ValorNFe(0) : num(l["BASE_CALCULO_ICMS"]);
    i[QStringLiteral("pICMS")] = num(l["ALIQUOTA_ICMS_NFE"]);
    i[QStringLiteral("vICMS")] = vazio(l["VALOR_ICMS_NFE"]) ? ValorNFe(0) : num(l["VALOR_ICMS_NFE"]);
    i[QStringLiteral("modBCST")] = QStringLiteral("3");
    i[QStringLiteral("pMVast")] = kBranco;
    i[QStringLiteral("pRedBCST")] = l["ALIQUOTA_REDUCAO_ICMS_ST"].toDouble() == 0.0 ? kBranco : num(l["ALIQUOTA_REDUCAO_ICMS_ST"]);
    i[QStringLiteral("vBCST")] = num(l["BASE_CALCULO_ICMS_ST"]);
    i[QStringLiteral("pICMSST")] = num(l["ALIQUOTA_ICMS_ST"]);
    i[QStringLiteral("vICMSST")] = num(l["VALOR_ICMS_ST"]);
    i[QStringLiteral("pRedBC")] = l["REDUCAO_ICMS"].toDouble() == 0.0 ? kBranco : num(l["REDUCAO_ICMS"]);

    i[QStringLiteral("CRIA_TAG_O")] = recuperaIpi ? QStringLiteral("SIM") : QStringLiteral("NAO");
    const QString cstIpi = CstNFe(l.s("SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("52"));
    i[QStringLiteral("clEnq")] = kBranco;
    i[QStringLiteral("CNPJProd")] = kBranco;
    i[QStringLiteral("cSelo")] = kBranco;
    i[QStringLiteral("qSelo")] = kBranco;
    i[QStringLiteral("cEnq")] = QStringLiteral("999");
    i[QStringLiteral("TAG_O07_O08")] = TagIpiNFe(cstIpi);
    i[QStringLiteral("CST_IPI")] = cstIpi;
    i[QStringLiteral("vIPI")] = num(l["VALOR_IPI_NFE"]);
    i[QStringLiteral("vBCIPI")] = num(l["BASE_CALCULO_IPI"]);
    i[QStringLiteral("pIPI")] = num(l["ALIQUOTA_IPI_NFE"]);

    const QString cstPis = CstNFe(l.s("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("07"));
    i[QStringLiteral("CST_PIS")] = cstPis;
    i[QStringLiteral("TAG_Q")] = TagPisCofinsNFe(cstPis);
    i[QStringLiteral("vBC_PIS")] = num(l["BASE_CALCULO_PIS"]);
    i[QStringLiteral("pPIS")] = num(l["ALIQUOTA_PERCENTUAL_PIS"]);
    i[QStringLiteral("vPIS")] = num(l["VALOR_PIS_NFE"]);
    i[QStringLiteral("qBCProd")] = num(l["QUANTIDADE"], 4);
    i[QStringLiteral("vAliqProd")] = num(l["VALOR_PIS_NFE"], 4);

    const QString cstCofins = CstNFe(l.s("SITUACAO_TRIBUTARIA_COFINS"), QStringLiteral("07"));
    i[QStringLiteral("CST_CONFINS")] = cstCofins;
    i[QStringLiteral("TAG_S")] = TagPisCofinsNFe(cstCofins);
    i[QStringLiteral("vBC_COFINS")] = num(l["BASE_CALCULO_COFINS"]);
    i[QStringLiteral("pCOFINS")] = num(l["ALIQUOTA_PERCENTUAL_COFINS"]);
    i[QStringLiteral("vCOFINS")] = num(l["VALOR_COFINS_NFE"]);
    i[QStringLiteral("qBCProd_COFINS")] = num(l["QUANTIDADE"], 4);
    i[QStringLiteral("vAliqProd_COFINS")] = num(l["VALOR_COFINS_NFE"], 4);
    return i;
}

QString dataNFe(const QVariant &v)
{
    return v.isNull() ? kBranco : v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

namespace {

// An invoice a return gives back, from its references query (CHAVE_REFERENCIADA, NUMERO_REFERENCIADO,
// DATA_EMISSAO): the B13 key, or the B14 fields with the state, the CNPJ and the series given, and the
// observation.
ColunasNFe referencia(const Linha &l, const QString &uf, const QString &cnpj, const QString &serie)
{
    ColunasNFe ref;
    ref[QStringLiteral("refNFe")] = txt(l["CHAVE_REFERENCIADA"]);
    ref[QStringLiteral("cUF")] = txt(fiscal::CodigoPorUf(uf.trimmed().toUpper()));
    ref[QStringLiteral("AAMM")] = txt(l["DATA_EMISSAO"].toDate().toString(QStringLiteral("yyMM")));
    ref[QStringLiteral("CNPJ")] = txt(entry_invoice::ApenasDigitos(cnpj));
    ref[QStringLiteral("mod")] = QStringLiteral("01");
    ref[QStringLiteral("serie")] = serie.isEmpty() ? QStringLiteral("1") : serie;
    ref[QStringLiteral("nNF")] = txt(l["NUMERO_REFERENCIADO"]);
    ref[QStringLiteral("TIPO")] = kBranco;
    ref[QStringLiteral("observacao")] = QStringLiteral(" Nota fiscal Nro. ") + l.s("NUMERO_REFERENCIADO").trimmed() + QStringLiteral(" emitida em: ") +
                                        l["DATA_EMISSAO"].toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return ref;
}

// A customer's return gives back outgoing invoices of the company: their state is the company's, the CNPJ the
// customer's when a legal person, else the company's; the series without "-" and "U".
ColunasNFe referenciaDevolucaoSaida(const Linha &l)
{
    const bool juridica = l.s("TIPO_ENTIDADE").trimmed() == QLatin1String("J");
    return referencia(l, l.s("EMPRESA_UF"), juridica ? l.s("CPF_CNPJ") : l.s("EMPRESA_CGC"),
                      l.s("SERIE").remove(QLatin1Char('-')).remove(QLatin1Char('U')).trimmed());
}

// A purchase return gives back the supplier's invoices: the supplier's state, the company's CNPJ, the
// series' digits.
ColunasNFe referenciaDevolucaoEntrada(const Linha &l)
{
    return referencia(l, l.s("UF"), l.s("EMPRESA_CGC"), entry_invoice::ApenasDigitos(l.s("SERIE")));
}

// The documents of type "ES", "DS", "EC" (entry invoices) or "DE" (the outgoing invoice of a purchase
// return): one query for the invoices, one for their items (for "EC" the milk collections), one for the tax
// totals and, for "DS" and "DE", one for the invoices they give back.
std::vector<DocumentoNFe> documentosNota(db::Connection &c, const QString &tpnf)
{
    const bool devolucao = tpnf == QLatin1String("DS");
    const bool cooperado = tpnf == QLatin1String("EC");
    const bool saida = tpnf == QLatin1String("DE");
    const bool recuperaIpi = globals::LeConfiguracao(QStringLiteral("RECUPERA_IPI")).toInt() == 1;
    const db::ResultSet notas = c.query(sqlDocumentos(tpnf));
    const db::ResultSet itens = etapa(QStringLiteral(" - Erro ao selecionar os dados do(s) item(ns) da nota: "), [&] {
        return c.query(QString::fromLatin1(cooperado ? kSqlColetasLeite : saida ? kSqlItensDevolucaoEntrada : kSqlItensEntradaSuprimento));
    });
    const db::ResultSet tributos = c.query(QString::fromLatin1(saida ? kSqlTributacaoSaida : kSqlTributacaoEntrada));
    std::map<qint64, std::vector<ColunasNFe>> referencias;
    std::map<qint64, double> devolvido;
    if (saida) {
        const db::ResultSet refs = etapa(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): "),
                                         [&] { return c.query(QString::fromLatin1(kSqlReferenciasDevolucaoEntrada)); });
        for (int r = 0; r < refs.rowCount(); ++r) {
            const Linha l{refs, r};
            referencias[l["SEQUENCIAL_NOTA"].toLongLong()].push_back(referenciaDevolucaoEntrada(l));
        }
    }
    if (devolucao) {
        const db::ResultSet refs = etapa(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): "),
                                         [&] { return c.query(QString::fromLatin1(kSqlReferenciasDevolucaoSaida)); });
        std::map<qint64, std::vector<qint64>> saidas; // one reference per outgoing invoice, however many return rows name it
        for (int r = 0; r < refs.rowCount(); ++r) {
            const Linha l{refs, r};
            const qint64 seq = l["SEQUENCIAL_NOTA_ENTRADA"].toLongLong();
            devolvido[seq] += l["QUANTIDADE_DEVOLVIDA"].toDouble();
            const qint64 saida = l["SEQUENCIAL_NOTA_SAIDA"].toLongLong();
            std::vector<qint64> &ja = saidas[seq];
            if (std::find(ja.begin(), ja.end(), saida) != ja.end())
                continue;
            ja.push_back(saida);
            referencias[seq].push_back(referenciaDevolucaoSaida(l));
        }
    }

    std::map<std::pair<qint64, int>, Somas> somas;
    for (int r = 0; r < tributos.rowCount(); ++r)
        somas[{tributos.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong(),
               tributos.value(r, QStringLiteral("CODIGO_TIPO_IMPOSTO")).toInt()}] = {tributos.value(r, QStringLiteral("BASE")),
                                                                                     tributos.value(r, QStringLiteral("CREDITADO"))};
    std::map<qint64, std::vector<int>> itensDaNota;
    for (int r = 0; r < itens.rowCount(); ++r)
        itensDaNota[itens.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong()].push_back(r);

    std::vector<DocumentoNFe> documentos;
    documentos.reserve(std::size_t(notas.rowCount()));
    for (int r = 0; r < notas.rowCount(); ++r) {
        const Linha l{notas, r};
        DocumentoNFe d;
        d.sequencialNota = l["SEQUENCIAL_NOTA"].toLongLong();
        d.idNotaFiscal = l["ID_NOTA_FISCAL"].toLongLong();
        d.codigoEmpresa = l["CODIGO_EMPRESA"].toLongLong();
        d.numero = l["NUMERO_NOTA"].toLongLong();
        ColunasNFe &f = d.campos;
        const auto soma = [&](int tipo) { const auto it = somas.find({d.sequencialNota, tipo}); return it == somas.end() ? Somas{} : it->second; };

        // A and B
        const QString cUF = fiscal::CodigoPorUf(l.s("UF").trimmed().toUpper());
        const QString modelo = devolucao || saida || vazio(l["MODELO"]) ? QStringLiteral("55") : l.s("MODELO").trimmed();
        const QString serieDigitos = entry_invoice::ApenasDigitos(l.s("SERIE"));
        const QString serie = serieDigitos.isEmpty() ? QStringLiteral("1") : serieDigitos;
        const QString chave =
            ChaveAcessoNFe(cUF, l["DATA_EMISSAO"].toDate(), l.s("CGC"), modelo, serie.toInt(), d.numero, d.sequencialNota);
        f[QStringLiteral("versao")] = txt(l["VERSAO_XML_NFE"]);
        f[QStringLiteral("id")] = QStringLiteral("NFe") + chave;
        f[QStringLiteral("cUF")] = txt(cUF);
        f[QStringLiteral("cNF")] = lpad(QString::number(d.sequencialNota), 9);
        QStringList cfops;
        for (int ir : itensDaNota[d.sequencialNota]) {
            const QString cfop = itens.value(ir, QStringLiteral("CODIGO_NATUREZA_OPERACAO")).toString().trimmed();
            if (!cfop.isEmpty() && !cfops.contains(cfop))
                cfops << cfop;
        }
        std::sort(cfops.begin(), cfops.end());
        f[QStringLiteral("natOp")] = txt(cfops.join(QLatin1Char('/')).left(60));
        f[QStringLiteral("indPag")] = QStringLiteral("0");
        f[QStringLiteral("mod")] = modelo;
        f[QStringLiteral("serie")] = serie;
        f[QStringLiteral("dEmi")] = dataNFe(l["DATA_EMISSAO"]);
        f[QStringLiteral("dSaiEnt")] = dataNFe(l["DATA_SAIDA_ENTRADA"]);
        f[QStringLiteral("tpNF")] = saida ? QStringLiteral("1") : QStringLiteral("0");
        f[QStringLiteral("cMunFG")] = txt(l["MUNICIPIO_EMPRESA"]);
        f[QStringLiteral("tpImp")] = vazio(l["FORMATO_IMPRESSAO_DANFE"]) ? QStringLiteral("1") : l.s("FORMATO_IMPRESSAO_DANFE").trimmed();
        f[QStringLiteral("tpEmis")] = QStringLiteral("1");
        f[QStringLiteral("cDV")] = chave.right(1);
        f[QStringLiteral("tpAmb")] = vazio(l["IDENTIFICACAO_AMBIENTE_NFE"]) ? QStringLiteral("2") : l.s("IDENTIFICACAO_AMBIENTE_NFE").trimmed();
        f[QStringLiteral("finNFe")] = QStringLiteral("1");
        f[QStringLiteral("procEmi")] = QStringLiteral("3");
        f[QStringLiteral("verProc")] = txt(l["VERSAO_PROCESSO_EMISSAO_NFE"]);

        // C: the issuing company
        f[QStringLiteral("xNome")] = txt(l["RAZAO_SOCIAL"]);
        f[QStringLiteral("xFant")] = txt(l["NOME_FANTASIA"]);
        f[QStringLiteral("IE")] = txt(CompletaInscricaoEstadual(l.s("INSCRICAO_ESTADUAL"), l.s("UF"), l.s("TIPO_PESSOA")));
        f[QStringLiteral("IEST")] = kBranco;
        f[QStringLiteral("IM")] = txt(l["INSCRICAO_MUNICIPAL"]);
        f[QStringLiteral("CNAE")] = vazio(l["INSCRICAO_MUNICIPAL"]) ? kBranco : txt(l["CNAE"]);
        f[QStringLiteral("CNPJ")] = lpad(entry_invoice::ApenasDigitos(l.s("CGC")), 14);
        f[QStringLiteral("xLgr")] = txt(l["ENDERECO"]);
        f[QStringLiteral("nro")] = vazio(l["NUMERO"]) ? QStringLiteral("SN") : txt(l["NUMERO"]);
        f[QStringLiteral("xCpl")] = kBranco;
        f[QStringLiteral("xBairro")] = txt(l["BAIRRO"]);
        f[QStringLiteral("cMun")] = txt(l["MUNICIPIO_EMPRESA"]);
        f[QStringLiteral("xMun")] = txt(IniciaisMaiusculas(l.s("CIDADE").trimmed()));
        f[QStringLiteral("UF")] = txt(l["UF"]);
        f[QStringLiteral("CEP")] = txt(l.s("CEP").remove(QLatin1Char('-')));
        f[QStringLiteral("cPais")] = QStringLiteral("1058");
        f[QStringLiteral("xPais")] = QStringLiteral("BRASIL");
        f[QStringLiteral("fone")] = txt(FoneNFe(l.s("FONE")));

        // E: the counterparty, at its rural property when the invoice has one
        const bool propriedade = !vazio(l["PR_ID"]);
        // a cooperative member's property with a CNPJ of its own is the legal person of the invoice
        const QString cnpjPropriedade = entry_invoice::ApenasDigitos(l.s("PR_CNPJ"));
        const bool juridica = !cnpjPropriedade.isEmpty() || l.s("ENT_TIPO").trimmed() == QLatin1String("J");
        f[QStringLiteral("xNomedest")] = txt(l.s("ENT_NOME").left(60));
        f[QStringLiteral("IEdest")] =
            propriedade ? txt(CompletaInscricaoEstadual(l.s("PR_IE"), vazio(l["DEST_UF"]) ? l.s("ENT_UF") : l.s("DEST_UF"), QStringLiteral("P")))
                        : txt(CompletaInscricaoEstadual(l.s("ENT_IE"), l.s("ENT_UF"), l.s("ENT_TIPO")));
        f[QStringLiteral("ISUF")] = kBranco;
        f[QStringLiteral("TAG_E02_03")] = juridica ? QStringLiteral("02") : QStringLiteral("03");
        const QString docDest = cnpjPropriedade.isEmpty() ? entry_invoice::ApenasDigitos(l.s("ENT_CPF_CNPJ")) : cnpjPropriedade;
        f[QStringLiteral("CNPJdest")] = docDest.isEmpty() ? QString() : lpad(docDest, juridica ? 14 : 11);
        const bool enderecoPropriedade = propriedade && !vazio(l["PR_ENDERECO"]);
        f[QStringLiteral("xLgrdest")] = txt(enderecoPropriedade ? l.s("PR_ENDERECO") : l.s("ENT_ENDERECO"));
        f[QStringLiteral("nrodest")] = (!enderecoPropriedade && !vazio(l["ENT_NUMERO"])) ? txt(l["ENT_NUMERO"]) : QStringLiteral("SN");
        f[QStringLiteral("xCpldest")] = kBranco;
        f[QStringLiteral("xBairrodest")] = txt(propriedade && !vazio(l["PR_BAIRRO"]) ? l.s("PR_BAIRRO") : l.s("ENT_BAIRRO"));
        f[QStringLiteral("cMundest")] = txt(l["DEST_MUNICIPIO"]);
        f[QStringLiteral("xMundest")] = txt(IniciaisMaiusculas((vazio(l["DEST_CIDADE"]) ? l.s("ENT_CIDADE") : l.s("DEST_CIDADE")).trimmed()));
        f[QStringLiteral("UFdest")] = txt(vazio(l["DEST_UF"]) ? l.s("ENT_UF") : l.s("DEST_UF"));
        f[QStringLiteral("CEPdest")] = txt((propriedade && !vazio(l["PR_CEP"]) ? l.s("PR_CEP") : l.s("ENT_CEP")).remove(QLatin1Char('-')));
        f[QStringLiteral("cPaisdest")] = QStringLiteral("1058");
        f[QStringLiteral("xPaisdest")] = QStringLiteral("BRASIL");
        f[QStringLiteral("fonedest")] = txt(FoneNFe(vazio(l["ENT_FONE"]) ? l.s("PR_TELEFONE") : l.s("ENT_FONE")));

        // Items
        const Somas icmsNota = soma(1);
        const bool semBaseIcms = icmsNota.base.isNull() || icmsNota.base.toDouble() == 0.0;
        double volumes = 0;
        double baseSt = 0, valorSt = 0;
        for (int ir : itensDaNota[d.sequencialNota]) {
            const Linha li{itens, ir};
            ColunasNFe item = itemEntrada(li, recuperaIpi && !cooperado, semBaseIcms);
            if (cooperado) {
                // milk: in litres, ICMS not levied
                item[QStringLiteral("uCom")] = item[QStringLiteral("uTrib")] = QStringLiteral("LT");
                item[QStringLiteral("CST")] = QStringLiteral("40");
                item[QStringLiteral("TAG_N")] = TagIcmsNFe(QStringLiteral("40"));
            }
            d.itens.push_back(std::move(item));
            volumes += li["QUANTIDADE_UND"].toDouble();
            baseSt += li["BASE_CALCULO_ICMS_ST"].toDouble();
            valorSt += li["VALOR_ICMS_ST"].toDouble();
        }

        // W02: totals
        f[QStringLiteral("vBC_ICMS")] = ValorNFe(icmsNota.base.toDouble());
        f[QStringLiteral("vICMS")] = ValorNFe(icmsNota.creditado.toDouble());
        f[QStringLiteral("vBCST_ICMS")] = ValorNFe(baseSt);
        f[QStringLiteral("vST")] = ValorNFe(valorSt);
        f[QStringLiteral("vProd")] = num(l["TOTAL_PRODUTOS"]);
        f[QStringLiteral("vFrete")] = l["EXIBE_VALOR_FRETE_NFE"].toInt() != 0 ? num(l["FRETE"]) : kBranco;
        f[QStringLiteral("vSeg")] = kBranco;
        f[QStringLiteral("vDesc")] = num(l["DESCONTOS"]);
        f[QStringLiteral("vII")] = kBranco;
        f[QStringLiteral("vIPI")] = num(soma(2).creditado);
        f[QStringLiteral("vPIS")] = num(soma(3).creditado);
        f[QStringLiteral("vCOFINS")] = num(soma(4).creditado);
        f[QStringLiteral("vOutro")] = num(l["DESPESAS_ACESSORIAS"]);
        f[QStringLiteral("vNF")] = num(l["VALOR_TOTAL"]);

        // X: freight and carrier
        f[QStringLiteral("modFrete")] = l.s("TIPO_FRETE").trimmed() == QLatin1String("C") ? QStringLiteral("0") : QStringLiteral("1");
        const bool transportadoraJuridica = l.s("T_TIPO").trimmed() == QLatin1String("J");
        f[QStringLiteral("xNome_TRANS")] = txt(l["T_RAZAO"]);
        QString ieTransp = transportadoraJuridica ? CompletaInscricaoEstadual(l.s("T_IE"), l.s("T_UF"), QStringLiteral("J")) : QString();
        if (ieTransp == QLatin1String("ISENTO"))
            ieTransp.clear();
        f[QStringLiteral("IE_TRANS")] = txt(ieTransp);
        f[QStringLiteral("xEnder_TRANS")] = txt(l.s("T_ENDERECO").trimmed() + kBranco + l.s("T_NUMERO").trimmed());
        f[QStringLiteral("UF_TRANS")] = txt(l["T_UF"]);
        f[QStringLiteral("xMun_TRANS")] = txt(l["T_CIDADE"]);
        if (transportadoraJuridica) {
            const QString cnpj = entry_invoice::ApenasDigitos(vazio(l["T_CPF_CNPJ"]) ? l.s("T_CGC") : l.s("T_CPF_CNPJ"));
            f[QStringLiteral("CPF_CNPJ_TRANS")] = QStringLiteral("X04|") + (cnpj.isEmpty() ? QString() : lpad(cnpj, 14));
        } else {
            const QString cpf = entry_invoice::ApenasDigitos(l.s("T_CPF_CNPJ"));
            f[QStringLiteral("CPF_CNPJ_TRANS")] = QStringLiteral("X05|") + (cpf.isEmpty() ? QString() : lpad(cpf, 11));
        }
        const bool placaTransportadora = !vazio(l["T_PLACA"]);
        QString placa = placaTransportadora ? l.s("T_PLACA") : l.s("PLACA_VEICULO");
        placa.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        f[QStringLiteral("placa")] = txt(placa);
        f[QStringLiteral("UF_placa")] = txt(vazio(l["T_UF_PLACA"]) ? l.s("UF_PLACA") : l.s("T_UF_PLACA"));
        f[QStringLiteral("RNTC")] = kBranco;
        if (devolucao)
            volumes = devolvido[d.sequencialNota];
        else if (saida)
            volumes = l["QUANTIDADE_VOLUMES"].toDouble();
        f[QStringLiteral("qVol")] = QString::number(qint64(formats::DatabaseRound(volumes, 0)));
        f[QStringLiteral("esp")] = txt(l["ESPECIE_VOLUMES"]);
        f[QStringLiteral("marca")] = kBranco;
        f[QStringLiteral("nVol")] = kBranco;
        const bool exibePeso = vazio(l["EXIBE_PESO_NFE_ENTRADA"]) || l["EXIBE_PESO_NFE_ENTRADA"].toInt() != 0;
        const int casasPeso = vazio(l["CASA_DECIMAL_PESO_NFE"]) ? 3 : l["CASA_DECIMAL_PESO_NFE"].toInt();
        const auto peso = [&](const char *col) {
            const QVariant v = l[col];
            return !exibePeso || v.isNull() ? kBranco : ValorNFe(formats::DatabaseRound(v.toDouble(), casasPeso), 3);
        };
        f[QStringLiteral("pesoL")] = peso("PESO_LIQUIDO");
        f[QStringLiteral("pesoB")] = peso("PESO_BRUTO");

        // Z
        f[QStringLiteral("infAdFisco")] = kBranco;
        QString infCpl;
        if (saida) {
            // the body observations, then the additional ones
            if (!vazio(l["OBSERVACOES"]))
                infCpl = l.s("OBSERVACOES").trimmed() + QStringLiteral(". ");
            if (!vazio(l["OBSERVACOES_ADICIONAIS"]))
                infCpl += l.s("OBSERVACOES_ADICIONAIS").trimmed() + QLatin1Char('.');
        } else {
            if (!vazio(l["OBSERVACOES_ADICIONAIS"]))
                infCpl = l.s("OBSERVACOES_ADICIONAIS") + QStringLiteral(". ");
            if (!devolucao) // a customer's return carries its additional observations only
                infCpl += semQuebras(l.s("OBSERVACOES").left(255).trimmed());
        }
        f[QStringLiteral("infCpl")] = infCpl.isEmpty() ? kBranco : semQuebras(infCpl);
        if (devolucao || saida)
            d.referencias = std::move(referencias[d.sequencialNota]);
        documentos.push_back(std::move(d));
    }
    return documentos;
}

} // namespace

std::vector<DocumentoNFe> DocumentosEntradaSuprimento(db::Connection &c, qint64)
{
    return documentosNota(c, QStringLiteral("ES"));
}

std::vector<DocumentoNFe> DocumentosDevolucaoSaida(db::Connection &c, qint64)
{
    return documentosNota(c, QStringLiteral("DS"));
}

std::vector<DocumentoNFe> DocumentosCooperados(db::Connection &c, qint64)
{
    return documentosNota(c, QStringLiteral("EC"));
}

std::vector<DocumentoNFe> DocumentosDevolucaoEntrada(db::Connection &c, qint64)
{
    return documentosNota(c, QStringLiteral("DE"));
}

void GravaInscricaoSubstitutoNFe(db::Connection &c, qint64 idNotaFiscal)
{
    c.execute(QStringLiteral(
                  "UPDATE /*PRG #8110*/ KORVA_NFE.NOTA_FISCAL SET INSCRICAO_SUBST_TRIBUTARIO = ("
                  "SELECT MAX(IST.INSCRICAO_ESTADUAL) FROM KORVA_MAT.NOTA_ENTRADA NE "
                  "JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE "
                  "JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE "
                  "JOIN KORVA_FIS.INSCRICAO_SUBSTITUTO_TRIBUTARIO IST ON IST.CODIGO_EMPRESA = NE.CODIGO_EMPRESA AND IST.UF = ENT.UF "
                  "WHERE NE.ID_NOTA_FISCAL = :ID) WHERE ID_NOTA_FISCAL = :ID"),
              Params{{QStringLiteral("ID"), idNotaFiscal}});
}

// --- The generator ---------------------------------------------------------------------------------------------

ParametrosNFeTexto LeParametrosNFeTexto(db::Connection &c, qint64 codigoEmpresa)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG #8110*/ PASTA_DESTINO_NFE, IDENTIFICACAO_AMBIENTE_NFE, IP_NFE, PORTA_NFE, "
                                                    "TIPO_EMISSOR, IMPRIME_DANFE_CONFERENCIA FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                     Params{{QStringLiteral("EMPRESA"), codigoEmpresa}});
    ParametrosNFeTexto p;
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
    if (rs.isEmpty())
        return std::nullopt;
    NotaSolicitada n;
    n.sequencial = QString::number(sequencial);
    n.nota = lpad(QString::number(rs.value(0, QStringLiteral("NOTA")).toLongLong()), 9);
    n.serie = lpad(rs.value(0, QStringLiteral("SERIE")).toString(), 3);
    n.destinatario = QString(rs.value(0, QStringLiteral("CODIGO")).toString() + QStringLiteral(" - ") + rs.value(0, QStringLiteral("NOME")).toString()).left(40);
    return n;
}

QString NomeArquivoNFe(qint64 menor, qint64 maior, const QString &usuario, const QDateTime &momento, const QString &sufixo)
{
    const auto limpa = [](QString t) {
        for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
            t.remove(c);
        return t;
    };
    return QStringLiteral("NFe_") + QString::number(menor) + QLatin1Char('-') + QString::number(maior) + QLatin1Char('_') + limpa(usuario) +
           QLatin1Char('_') + momento.toString(QStringLiteral("ddMMyyyyHHmmss")) + limpa(sufixo) + QStringLiteral(".txt");
}

QString GravaArquivoNFe(const QString &pasta, const QString &nome, const QByteArray &conteudo)
{
    const QDir dir(pasta);
    const auto erroSalvar = [&](const QString &motivo) {
        return core::Exception(QStringLiteral(" - Erro ao salvar o arquivo: ") + nome + kCR + QStringLiteral("Verifique se o caminho ") + pasta +
                               QStringLiteral(" está acessível.") + kCR + motivo);
    };
    if (pasta.trimmed().isEmpty() || !dir.exists())
        throw core::Exception(QStringLiteral("Não foi possível criar o arquivo %1: a pasta %2 não existe.").arg(nome, pasta));
    QTemporaryFile temporario(dir.filePath(QStringLiteral(".NFe_XXXXXX.tmp")));
    if (!temporario.open())
        throw core::Exception(QStringLiteral("Não foi possível criar o arquivo %1 em %2: %3").arg(nome, pasta, temporario.errorString()));
    if (temporario.write(conteudo) != conteudo.size() || !temporario.flush())
        throw erroSalvar(temporario.errorString());
    temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temporario.close();
    const QString base = nome.endsWith(QLatin1String(".txt")) ? nome.left(nome.size() - 4) : nome;
    QString final = nome;
    for (int contador = 2;; ++contador) {
        if (!QFileInfo::exists(dir.filePath(final)) && temporario.rename(dir.filePath(final))) {
            temporario.setAutoRemove(false);
            return final;
        }
        if (!QFileInfo::exists(dir.filePath(final)))
            throw erroSalvar(temporario.errorString());
        final = base + QLatin1Char('_') + QString::number(contador) + QStringLiteral(".txt");
    }
}

QString EnderecoEmissorNFe(const ParametrosNFeTexto &p)
{
    return QStringLiteral("http://") + p.ipNfe + QLatin1Char(':') + p.portaNfe + QStringLiteral("/korva-nfe/");
}

namespace {

QHash<QString, LeitorDocumentosNFe> &leitores()
{
    static QHash<QString, LeitorDocumentosNFe> l{{QStringLiteral("ES"), &DocumentosEntradaSuprimento},
                                                 {QStringLiteral("DS"), &DocumentosDevolucaoSaida},
                                                 {QStringLiteral("EC"), &DocumentosCooperados},
                                                 {QStringLiteral("DE"), &DocumentosDevolucaoEntrada}};
    return l;
}

std::vector<DocumentoNFe> documentosDoTipo(db::Connection &c, const QString &tpnf, qint64 codigoEmpresa)
{
    if (!TipoDocumentoNFeValido(tpnf))
        throw core::Exception(QStringLiteral("Tipo de documento desconhecido: \"%1\".").arg(tpnf));
    const LeitorDocumentosNFe leitor = leitores().value(tpnf);
    if (!leitor)
        throw core::Exception(QStringLiteral("Os documentos do tipo \"%1\" não são lidos por este módulo.").arg(tpnf));
    return leitor(c, codigoEmpresa);
}

// Keeps the document's text, "NOTA FISCAL|1|" and a carriage return before it, on its invoice's row.
void guardaTexto(db::Connection &c, const QString &tpnf, qint64 sequencial, const QString &texto)
{
    const bool saida = TipoDocumentoNFeSaida(tpnf);
    const QString tabela = saida ? QStringLiteral("KORVA_MAT.ARQUIVO_TEXTO_NFE") : QStringLiteral("KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA");
    const QString chave = saida ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
    const Params p{{QStringLiteral("SEQ"), sequencial}, {QStringLiteral("NFE"), QString(QStringLiteral("NOTA FISCAL|1|") + kCR + texto)}};
    const int n = c.execute(QStringLiteral("UPDATE /*PRG #8110*/ %1 SET NFE = :NFE, DATA_CRIACAO = SYSDATE, USUARIO_CRIACAO = USER WHERE %2 = :SEQ")
                                .arg(tabela, chave),
                            p);
    if (n == 0)
        c.execute(QStringLiteral("INSERT /*PRG #8110*/ INTO %1 (%2, NFE, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (:SEQ, :NFE, SYSDATE, USER)")
                      .arg(tabela, chave),
                  p);
}

} // namespace

LeitorDocumentosNFe SetLeitorDocumentosNFe(const QString &tpnf, LeitorDocumentosNFe leitor)
{
    LeitorDocumentosNFe anterior = leitores().value(tpnf);
    if (leitor)
        leitores().insert(tpnf, std::move(leitor));
    else
        leitores().remove(tpnf);
    return anterior;
}

ResultadoGeracaoNFe GeraArquivoNFe(db::Connection &c, qint64 codigoEmpresa, const std::vector<qint64> &sequenciais, const QString &tpnf,
                                   double nfini, bool interativo, const QString &usuario, const QDateTime &momento,
                                   const AcompanhamentoNFe &acomp)
{
    const auto fase = [&](FaseGeracaoNFe f) {
        if (acomp.fase)
            acomp.fase(f);
    };
    if (acomp.inicio)
        acomp.inicio(int(sequenciais.size()));
    ResultadoGeracaoNFe r;
    r.parametros = LeParametrosNFeTexto(c, codigoEmpresa);
    const ParametrosNFeTexto &p = r.parametros;

    globals::LimpaClausulaIn(1);
    std::vector<NotaSolicitada> solicitadas;
    // A type whose documents this module does not read fails at its document query below.
    const bool consulta = !TipoDocumentoNFeValido(tpnf) || bool(leitores().value(tpnf));
    for (qint64 s : sequenciais) {
        globals::InsereClausulaIn(1, QVariant(s));
        if (!consulta)
            continue;
        if (auto n = BuscaNotaSolicitada(c, tpnf, s))
            solicitadas.push_back(std::move(*n));
    }

    fase(FaseGeracaoNFe::Buscando);
    const std::vector<DocumentoNFe> documentos =
        etapa(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s): "), [&] { return documentosDoTipo(c, tpnf, codigoEmpresa); });
    r.documentos = int(documentos.size());

    if (!documentos.empty()) {
        if (interativo) {
            if (acomp.primeiraLinha)
                acomp.primeiraLinha();
            fase(FaseGeracaoNFe::Montando);
        }
        QString arquivo;
        qint64 menor = 999999999, maior = 0;
        int contador = 0;
        QString romaneio;
        globals::LimpaClausulaIn(2);
        for (const DocumentoNFe &d : documentos) {
            if (d.idNotaFiscal > 0)
                globals::InsereClausulaIn(2, QVariant(d.idNotaFiscal));
            if (p.tipoEmissor == 1)
                continue;
            if (acomp.documento)
                acomp.documento();
            ++contador;
            r.gerados.push_back(d.sequencialNota);
            QString observacao; // types "F", "A", "DE", "FE" and "DS" add their observation rows here
            qint64 numeroNota = d.numero;
            if (tpnf == QLatin1String("F") && nfini > -1 && p.ambiente == 2)
                numeroNota = qint64(nfini++);
            if (p.tipoEmissor == 2) {
                menor = std::min(menor, numeroNota);
                maior = std::max(maior, numeroNota);
                const QString texto = globals::RemoveAcentos(TextoDocumentoNFe(tpnf, d, numeroNota, observacao));
                etapa(QStringLiteral(" - Erro ao registro de log: "), [&] { guardaTexto(c, tpnf, d.sequencialNota, texto); });
                arquivo += texto;
                romaneio = d.campos.value(QStringLiteral("SEQUENCIAL_ROMANEIO")).trimmed();
            }
            if (tpnf == QLatin1String("DS"))
                GravaInscricaoSubstitutoNFe(c, d.idNotaFiscal);
        }
        fase(FaseGeracaoNFe::Gravando);
        if (p.tipoEmissor == 2) {
            const QString sufixo = tpnf == QLatin1String("F") ? QStringLiteral("(Romaneio_") + romaneio + QLatin1Char(')') : QString();
            const QString nome = NomeArquivoNFe(menor, maior, usuario, momento, sufixo);
            const QByteArray conteudo =
                formats::ParaWindows1252(QStringLiteral("NOTA FISCAL|") + QString::number(contador) + QLatin1Char('|') + kCR + arquivo);
            r.nomeArquivo = GravaArquivoNFe(p.pastaDestino, nome, conteudo);
        }
        fase(FaseGeracaoNFe::Fim);
    }

    if (p.tipoEmissor == 2) {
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
    const char *notas, *itens, *faturas, *tipoNota;
};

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

void linhasConferencia(db::Connection &c, const ConsultasConferencia &q, std::vector<LinhaConferenciaNFe> &linhas)
{
    const db::ResultSet notas = c.query(QString::fromLatin1(q.notas));
    const db::ResultSet itens = c.query(QString::fromLatin1(q.itens));
    const db::ResultSet faturas = c.query(QString::fromLatin1(q.faturas));

    std::map<qint64, QStringList> faturasDaNota;
    for (int r = 0; r < faturas.rowCount(); ++r)
        faturasDaNota[faturas.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong()]
            << faturas.value(r, QStringLiteral("NUMERO_TITULO")).toString().trimmed() + QStringLiteral(" - ") +
                   faturas.value(r, QStringLiteral("DATA_VENCIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                   formats::FormatFloat(QStringLiteral(",0.00"), faturas.value(r, QStringLiteral("VALOR_TITULO")).toDouble());
    std::map<qint64, std::vector<int>> itensDaNota;
    for (int r = 0; r < itens.rowCount(); ++r)
        itensDaNota[itens.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong()].push_back(r);

    for (int r = 0; r < notas.rowCount(); ++r) {
        const qint64 seq = notas.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong();
        LinhaConferenciaNFe cab;
        for (const char *col : {"ID_NOTA_FISCAL", "SERIE", "EMITENTE", "DESTINATARIO", "DATA_EMISSAO", "DATA_ENTRADA", "BASE_ICMS", "VALOR_ICMS",
                                "TOTAL_PRODUTOS", "FRETE", "DESCONTOS", "VALOR_TOTAL", "TRANSPORTADORA", "PESO_BRUTO", "PESO_LIQUIDO", "OBSERVACOES"})
            cab.valores[QString::fromLatin1(col)] = notas.value(r, QString::fromLatin1(col));
        cab.valores[QStringLiteral("NOTA")] = lpad(QString::number(notas.value(r, QStringLiteral("NUMERO_NOTA")).toLongLong()), 9);
        cab.valores[QStringLiteral("TIPO_NOTA")] = QString::fromUtf8(q.tipoNota);
        cab.valores[QStringLiteral("CNPJ_EMITENTE")] = notas.value(r, QStringLiteral("CNPJ_EMITENTE"));
        cab.valores[QStringLiteral("CNPJ_DESTINATARIO")] = notas.value(r, QStringLiteral("CNPJ_DESTINATARIO"));
        cab.valores[QStringLiteral("VOLUMES")] = notas.value(r, QStringLiteral("ESPECIE_VOLUMES"));
        cab.valores[QStringLiteral("FATURAS")] = faturasDaNota[seq].join(QStringLiteral("; "));
        const std::vector<int> &its = itensDaNota[seq];
        if (its.empty()) {
            linhas.push_back(cab);
            continue;
        }
        for (int ir : its) {
            LinhaConferenciaNFe l = cab;
            for (const char *col : {"CODIGO_ITEM", "DESCRICAO_ITEM", "CFOP", "UNIDADE", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_ITEM"})
                l.valores[QString::fromLatin1(col)] = itens.value(ir, QString::fromLatin1(col));
            linhas.push_back(std::move(l));
        }
    }
}

} // namespace

std::vector<LinhaConferenciaNFe> LinhasConferenciaNFe(db::Connection &c)
{
    std::vector<LinhaConferenciaNFe> linhas;
    linhasConferencia(c, kConferenciaEntrada, linhas);
    linhasConferencia(c, kConferenciaSaida, linhas);
    return linhas;
}

} // namespace korva::fiscal_services
