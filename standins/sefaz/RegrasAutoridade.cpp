#include "standins/sefaz/RegrasAutoridade.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <memory>

namespace korva::standins::regras {

namespace {

struct DocFree
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};

bool nomeado(const xmlNode *n, const char *nome)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar *>(nome));
}

// The child element of that local name.
xmlNode *filho(xmlNode *pai, const char *nome)
{
    for (xmlNode *c = pai ? pai->children : nullptr; c; c = c->next)
        if (nomeado(c, nome))
            return c;
    return nullptr;
}

// The first element of that local name under `pai` (not itself), depth first.
xmlNode *descendente(xmlNode *pai, const char *nome)
{
    for (xmlNode *c = pai ? pai->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (nomeado(c, nome))
            return c;
        if (xmlNode *achado = descendente(c, nome))
            return achado;
    }
    return nullptr;
}

QString texto(const xmlNode *n)
{
    if (!n)
        return QString();
    xmlChar *v = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

QString textoFilho(xmlNode *pai, const char *nome)
{
    return texto(filho(pai, nome));
}

QString atributo(const xmlNode *n, const char *nome)
{
    if (!n)
        return QString();
    xmlChar *v = xmlGetProp(n, reinterpret_cast<const xmlChar *>(nome));
    const QString s = v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
    xmlFree(v);
    return s;
}

// A decimal of the layout (dot separated, at most two places in the totals) in cents.
qint64 centavos(const QString &valor)
{
    return qint64(std::llround(valor.trimmed().toDouble() * 100.0));
}

const char *sigla(Modelo m)
{
    return m == Modelo::NFe ? "NF-e" : m == Modelo::CTe ? "CT-e" : "MDF-e";
}

Rejeicao rejeita(Modelo m, int cStat)
{
    return {cStat, Motivo(m, cStat)};
}

// The sum, over the items, of the element `nome` found anywhere under each item's child `grupo` ("prod", "imposto").
struct Somas
{
    qint64 vProd = 0, vFrete = 0, vSeg = 0, vDesc = 0, vOutro = 0;
    qint64 vBC = 0, vICMS = 0, vBCST = 0, vST = 0, vFCPST = 0, vICMSDeson = 0;
    qint64 vIPI = 0, vIPIDevol = 0, vII = 0, vPIS = 0, vCOFINS = 0;
};

// Every element of that name under `n`, at any depth.
qint64 somaEm(xmlNode *n, const char *nome)
{
    qint64 total = 0;
    for (xmlNode *c = n ? n->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        total += nomeado(c, nome) ? centavos(texto(c)) : somaEm(c, nome);
    }
    return total;
}

Somas somaItens(xmlNode *infNFe)
{
    Somas s;
    for (xmlNode *det = infNFe->children; det; det = det->next) {
        if (!nomeado(det, "det"))
            continue;
        xmlNode *prod = filho(det, "prod");
        xmlNode *imposto = filho(det, "imposto");
        // An item outside the total (indTot 0) leaves vProd alone; its other values still count.
        if (textoFilho(prod, "indTot").trimmed() != QLatin1String("0"))
            s.vProd += centavos(textoFilho(prod, "vProd"));
        s.vFrete += centavos(textoFilho(prod, "vFrete"));
        s.vSeg += centavos(textoFilho(prod, "vSeg"));
        s.vDesc += centavos(textoFilho(prod, "vDesc"));
        s.vOutro += centavos(textoFilho(prod, "vOutro"));
        xmlNode *icms = filho(imposto, "ICMS");
        // Each ICMS group (ICMS00, ICMS10, ..., ICMSSN900) holds its values as direct children.
        for (xmlNode *g = icms ? icms->children : nullptr; g; g = g->next) {
            if (g->type != XML_ELEMENT_NODE)
                continue;
            s.vBC += centavos(textoFilho(g, "vBC"));
            s.vICMS += centavos(textoFilho(g, "vICMS"));
            s.vBCST += centavos(textoFilho(g, "vBCST"));
            s.vST += centavos(textoFilho(g, "vICMSST"));
            s.vFCPST += centavos(textoFilho(g, "vFCPST"));
            // The relieved ICMS reduces the invoice's total unless the item says it does not (indDeduzDeson 0).
            if (textoFilho(g, "indDeduzDeson").trimmed() != QLatin1String("0"))
                s.vICMSDeson += centavos(textoFilho(g, "vICMSDeson"));
        }
        s.vIPI += centavos(textoFilho(filho(filho(imposto, "IPI"), "IPITrib"), "vIPI"));
        s.vII += centavos(textoFilho(filho(imposto, "II"), "vII"));
        // PIS and COFINS of the items under ICMS: an item of the municipal service tax (ISSQN) stays out.
        if (!filho(imposto, "ISSQN")) {
            s.vPIS += somaEm(filho(imposto, "PIS"), "vPIS");
            s.vCOFINS += somaEm(filho(imposto, "COFINS"), "vCOFINS");
        }
        s.vIPIDevol += centavos(textoFilho(filho(filho(det, "impostoDevol"), "IPI"), "vIPIDevol"));
    }
    return s;
}

Rejeicao conferirTotais(xmlNode *infNFe)
{
    xmlNode *tot = filho(filho(infNFe, "total"), "ICMSTot");
    if (!tot)
        return {};
    const Somas s = somaItens(infNFe);
    const struct
    {
        const char *campo;
        qint64 soma;
        int cStat;
    } regras[] = {
        {"vBC", s.vBC, 531},     {"vICMS", s.vICMS, 532},   {"vBCST", s.vBCST, 533}, {"vST", s.vST, 534},
        {"vProd", s.vProd, 564}, {"vFrete", s.vFrete, 535}, {"vSeg", s.vSeg, 536},   {"vDesc", s.vDesc, 537},
        {"vIPI", s.vIPI, 538},   {"vII", s.vII, 601},       {"vPIS", s.vPIS, 602},   {"vCOFINS", s.vCOFINS, 603},
        {"vOutro", s.vOutro, 604},
    };
    for (const auto &r : regras)
        if (centavos(textoFilho(tot, r.campo)) != r.soma)
            return rejeita(Modelo::NFe, r.cStat);
    // The invoice's total from the totals themselves (the services of ISSQNtot added).
    const auto t = [tot](const char *campo) { return centavos(textoFilho(tot, campo)); };
    const qint64 vServ = centavos(textoFilho(filho(filho(infNFe, "total"), "ISSQNtot"), "vServ"));
    const qint64 vNF = t("vProd") - t("vDesc") - s.vICMSDeson + t("vST") + t("vFCPST") + t("vFrete") + t("vSeg") + t("vOutro") + t("vII") + t("vIPI") +
                       t("vIPIDevol") + vServ;
    if (t("vNF") != vNF)
        return rejeita(Modelo::NFe, 610);
    return {};
}

int modulo11(const QString &numeros, int pesoMaximo)
{
    int soma = 0, peso = 2;
    for (qsizetype i = numeros.size() - 1; i >= 0; --i) {
        soma += numeros.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// A party's tax number (its CNPJ or CPF child) against its check digits: `cnpjInvalido` or `cpfInvalido` when wrong.
// An empty CNPJ (a party abroad) is not checked.
Rejeicao conferirParte(xmlNode *parte, Modelo m, int cnpjInvalido, int cpfInvalido)
{
    if (!parte)
        return {};
    const QString cnpj = textoFilho(parte, "CNPJ").trimmed();
    if (filho(parte, "CNPJ") && !cnpj.isEmpty() && !CnpjValido(cnpj))
        return rejeita(m, cnpjInvalido);
    if (filho(parte, "CPF") && !CpfValido(textoFilho(parte, "CPF").trimmed()))
        return rejeita(m, cpfInvalido);
    return {};
}

// Why a key a document lists is not a key of model `mod` (the authority's reasons); empty when it is one.
QString motivoChaveInvalida(const QString &chave, const char *mod)
{
    static const QRegularExpression formato(QStringLiteral("^\\d{44}$"));
    static const QStringList ufs = QStringLiteral("11 12 13 14 15 16 17 21 22 23 24 25 26 27 28 29 31 32 33 35 41 42 43 50 51 52 53")
                                       .split(QLatin1Char(' '));
    if (!formato.match(chave).hasMatch())
        return QStringLiteral("Chave com formato invalido");
    if (!ufs.contains(chave.left(2)))
        return QStringLiteral("UF invalida");
    const int mes = chave.mid(4, 2).toInt();
    if (mes < 1 || mes > 12)
        return QStringLiteral("Mes invalido");
    if (chave.mid(20, 2) != QLatin1String(mod))
        return QStringLiteral("Modelo diferente de %1").arg(QLatin1String(mod));
    if (chave.mid(25, 9).toLongLong() == 0)
        return QStringLiteral("Numero zerado");
    if (chave.at(34) == QLatin1Char('0'))
        return QStringLiteral("Tipo de emissao invalido");
    if (chave.right(1) != QString::number(DigitoChave(chave.left(43))))
        return QStringLiteral("DV invalido");
    return {};
}

// The first key that comes again in the list; empty when none does.
QString primeiraRepetida(const QStringList &chaves)
{
    QSet<QString> vistas;
    vistas.reserve(chaves.size());
    for (const QString &c : chaves) {
        if (vistas.contains(c))
            return c;
        vistas.insert(c);
    }
    return {};
}

// The CT-e's own rules: the tax numbers of the other parties, the NF-e it carries, the values of the service.
Rejeicao conferirCTe(xmlNode *inf)
{
    // Sender, recipient, dispatcher, receiver, and the taker when it is none of them (toma4), in the authority's order.
    if (Rejeicao r = conferirParte(filho(inf, "rem"), Modelo::CTe, 415, 416))
        return r;
    if (Rejeicao r = conferirParte(filho(inf, "dest"), Modelo::CTe, 208, 237))
        return r;
    if (Rejeicao r = conferirParte(filho(inf, "exped"), Modelo::CTe, 428, 429))
        return r;
    if (Rejeicao r = conferirParte(filho(inf, "receb"), Modelo::CTe, 436, 437))
        return r;
    if (Rejeicao r = conferirParte(filho(filho(inf, "ide"), "toma4"), Modelo::CTe, 444, 445))
        return r;

    // The NF-e it carries: none twice, each a valid NF-e key.
    QStringList chaves;
    for (xmlNode *n = filho(filho(filho(inf, "infCTeNorm"), "infDoc"), "infNFe"); n; n = n->next)
        if (nomeado(n, "infNFe"))
            chaves << textoFilho(n, "chave").trimmed();
    if (const QString repetida = primeiraRepetida(chaves); !repetida.isEmpty())
        return {527, Motivo(Modelo::CTe, 527) + QStringLiteral(" [chNFe: %1]").arg(repetida)};
    for (const QString &chave : chaves)
        if (const QString motivo = motivoChaveInvalida(chave, "55"); !motivo.isEmpty())
            return {843, Motivo(Modelo::CTe, 843) + QStringLiteral(" [chNFe: %1][Motivo: %2]").arg(chave, motivo)};

    // The values: the service within the limit, the ICMS its base times its rate (one centavo either way), the amount
    // to receive not above the service's.
    xmlNode *prest = filho(inf, "vPrest");
    const qint64 vTPrest = centavos(textoFilho(prest, "vTPrest"));
    if (vTPrest > ValorMaximoPrestacaoCentavos)
        return rejeita(Modelo::CTe, 650);
    xmlNode *icms = filho(filho(inf, "imp"), "ICMS");
    static const char *const trios[][3] = {
        {"vBC", "pICMS", "vICMS"}, {"vBCOutraUF", "pICMSOutraUF", "vICMSOutraUF"}, {"vBCSTRet", "pICMSSTRet", "vICMSSTRet"}};
    for (xmlNode *g = icms ? icms->children : nullptr; g; g = g->next) {
        if (g->type != XML_ELEMENT_NODE)
            continue;
        for (const auto &t : trios) {
            if (!filho(g, t[0]) || !filho(g, t[1]) || !filho(g, t[2]))
                continue;
            // The base in centavos times the rate in hundredths of a percent: the tax in ten-thousandths of a centavo
            // (wider than 64 bits for a base of thirteen digits).
            const __int128 calculado = static_cast<__int128>(centavos(textoFilho(g, t[0]))) * centavos(textoFilho(g, t[1]));
            const __int128 informado = static_cast<__int128>(centavos(textoFilho(g, t[2]))) * 10000;
            const __int128 diferenca = calculado > informado ? calculado - informado : informado - calculado;
            if (diferenca > static_cast<__int128>(ToleranciaImpostoCentavos) * 10000)
                return rejeita(Modelo::CTe, 675);
        }
    }
    if (filho(prest, "vRec") && centavos(textoFilho(prest, "vRec")) > vTPrest)
        return rejeita(Modelo::CTe, 531);
    return {};
}

// The MDF-e's own rules: the keys of the documents it lists (none twice, each valid) and its totals of documents.
Rejeicao conferirMDFe(xmlNode *inf)
{
    struct Grupo
    {
        const char *grupo, *chave, *modelo, *total;
        int invalida, duplicada;
        QStringList chaves;
    } grupos[] = {
        {"infCTe", "chCTe", "57", "qCTe", 601, 668, {}},
        {"infNFe", "chNFe", "55", "qNFe", 604, 669, {}},
        {"infMDFeTransp", "chMDFe", "58", "qMDFe", 649, 0, {}},
    };
    for (xmlNode *d = filho(filho(inf, "infDoc"), "infMunDescarga"); d; d = d->next)
        if (nomeado(d, "infMunDescarga"))
            for (xmlNode *n = d->children; n; n = n->next)
                for (Grupo &g : grupos)
                    if (nomeado(n, g.grupo))
                        g.chaves << textoFilho(n, g.chave).trimmed();
    for (const Grupo &g : grupos)
        if (const QString repetida = primeiraRepetida(g.chaves); g.duplicada && !repetida.isEmpty())
            return {g.duplicada, Motivo(Modelo::MDFe, g.duplicada) + QStringLiteral(" [%1: %2]").arg(QLatin1String(g.chave), repetida)};
    for (const Grupo &g : grupos)
        for (const QString &chave : g.chaves)
            if (const QString motivo = motivoChaveInvalida(chave, g.modelo); !motivo.isEmpty())
                return {g.invalida, Motivo(Modelo::MDFe, g.invalida) + QStringLiteral(" [%1: %2][Motivo: %3]").arg(QLatin1String(g.chave), chave, motivo)};
    // Each total of documents (absent: none) against the documents listed.
    xmlNode *tot = filho(inf, "tot");
    for (const Grupo &g : grupos)
        if (textoFilho(tot, g.total).trimmed().toLongLong() != g.chaves.size())
            return rejeita(Modelo::MDFe, 667);
    return {};
}

} // namespace

Modelo ModeloDaChave(const QString &chave)
{
    const QString mod = chave.mid(20, 2);
    return mod == QLatin1String("57") ? Modelo::CTe : mod == QLatin1String("58") ? Modelo::MDFe : Modelo::NFe;
}

bool CnpjValido(const QString &cnpj)
{
    static const QRegularExpression formato(QStringLiteral("^\\d{14}$"));
    if (!formato.match(cnpj).hasMatch() || cnpj == QString(14, QLatin1Char('0')))
        return false;
    const int d1 = modulo11(cnpj.left(12), 9);
    const int d2 = modulo11(cnpj.left(12) + QString::number(d1), 9);
    return cnpj.mid(12) == QString::number(d1) + QString::number(d2);
}

bool CpfValido(const QString &cpf)
{
    static const QRegularExpression formato(QStringLiteral("^\\d{11}$"));
    if (!formato.match(cpf).hasMatch() || cpf == QString(11, cpf.at(0)))
        return false;
    const int d1 = modulo11(cpf.left(9), 11);
    const int d2 = modulo11(cpf.left(9) + QString::number(d1), 11);
    return cpf.mid(9) == QString::number(d1) + QString::number(d2);
}

int DigitoChave(const QString &chave43)
{
    return modulo11(chave43, 9);
}

QString CnpjDoSujeito(const QString &sujeito)
{
    // ICP-Brasil writes the holder's name and CNPJ in the common name, "NAME:CNPJ".
    static const QRegularExpression cn(QStringLiteral("(?:^|[,/]\\s*)CN=[^,/]*:(\\d{14})(?:$|[,/])"));
    const QRegularExpressionMatch m = cn.match(sujeito);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString Motivo(Modelo m, int cStat)
{
    const QString s = QString::fromLatin1(sigla(m));
    // The codes whose text is the transport documents' own (several are other rules of the NF-e).
    if (m == Modelo::CTe)
        switch (cStat) {
        case 253: return QStringLiteral("Rejeicao: Digito Verificador da chave de acesso composta invalido");
        case 415: return QStringLiteral("Rejeicao: CNPJ do remetente invalido");
        case 416: return QStringLiteral("Rejeicao: CPF do remetente invalido");
        case 428: return QStringLiteral("Rejeicao: CNPJ do expedidor invalido");
        case 429: return QStringLiteral("Rejeicao: CPF do expedidor invalido");
        case 436: return QStringLiteral("Rejeicao: CNPJ do recebedor invalido");
        case 437: return QStringLiteral("Rejeicao: CPF do recebedor invalido");
        case 444: return QStringLiteral("Rejeicao: CNPJ do tomador invalido");
        case 445: return QStringLiteral("Rejeicao: CPF do tomador invalido");
        case 527: return QStringLiteral("Rejeicao: NFe duplicada no CTe");
        case 531: return QStringLiteral("Rejeicao: Valor a receber deve ser menor ou igual Valor da Prestacao");
        case 650: return QStringLiteral("Rejeicao: Valor total do servico superior ao limite permitido (R$ 9.999.999,99)");
        case 675: return QStringLiteral("Rejeicao: Valor do imposto nao corresponde a base de calculo X aliquota");
        case 843: return QStringLiteral("Rejeicao: Chave de acesso da NFe transportada invalida");
        }
    if (m == Modelo::MDFe)
        switch (cStat) {
        case 210: return QStringLiteral("Rejeicao: CPF do emitente invalido");
        case 212: return QStringLiteral("Rejeicao: Data/hora de emissao MDF-e posterior a data/hora de recebimento");
        case 228: return QStringLiteral("Rejeicao: Data de emissao muito atrasada");
        case 253: return QStringLiteral("Rejeicao: Digito Verificador da chave de acesso composta invalido");
        case 601: return QStringLiteral("Rejeicao: Chave de acesso do CT-e informado invalida");
        case 604: return QStringLiteral("Rejeicao: Chave de acesso da NF-e informada invalida");
        case 649: return QStringLiteral("Rejeicao: Chave de acesso de MDF-e informada invalida");
        case 667: return QStringLiteral("Rejeicao: Quantidade informada no grupo de totalizadores nao confere com a quantidade de documentos relacionada");
        case 668: return QStringLiteral("Rejeicao: Chave de Acesso de CT-e duplicada");
        case 669: return QStringLiteral("Rejeicao: Chave de Acesso de NF-e duplicada");
        }
    switch (cStat) {
    case 204: return QStringLiteral("Rejeicao: Duplicidade de %1").arg(s);
    case 207: return QStringLiteral("Rejeicao: CNPJ do emitente invalido");
    case 208: return QStringLiteral("Rejeicao: CNPJ do destinatario invalido");
    case 212: return QStringLiteral("Rejeicao: Data de emissao %1 posterior a data de recebimento").arg(s);
    case 213: return QStringLiteral("Rejeicao: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital");
    case 227: return QStringLiteral("Rejeicao: Erro na composicao do Campo ID");
    case 228: return QStringLiteral("Rejeicao: Data de Emissao muito atrasada");
    case 237: return QStringLiteral("Rejeicao: CPF do destinatario invalido");
    case 253: return QStringLiteral("Rejeicao: Digito Verificador da chave de acesso composta invalida");
    case 502: return QStringLiteral("Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao dos campos correspondentes");
    case 531: return QStringLiteral("Rejeicao: Total da BC ICMS difere do somatorio dos itens");
    case 532: return QStringLiteral("Rejeicao: Total do ICMS difere do somatorio dos itens");
    case 533: return QStringLiteral("Rejeicao: Total da BC ICMS-ST difere do somatorio dos itens");
    case 534: return QStringLiteral("Rejeicao: Total do ICMS-ST difere do somatorio dos itens");
    case 535: return QStringLiteral("Rejeicao: Total do Frete difere do somatorio dos itens");
    case 536: return QStringLiteral("Rejeicao: Total do Seguro difere do somatorio dos itens");
    case 537: return QStringLiteral("Rejeicao: Total do Desconto difere do somatorio dos itens");
    case 538: return QStringLiteral("Rejeicao: Total do IPI difere do somatorio dos itens");
    case 539: return QStringLiteral("Rejeicao: Duplicidade de %1, com diferenca na Chave de Acesso").arg(s);
    case 564: return QStringLiteral("Rejeicao: Total do Produto / Servico difere do somatorio dos itens");
    case 601: return QStringLiteral("Rejeicao: Total do II difere do somatorio dos itens");
    case 602: return QStringLiteral("Rejeicao: Total do PIS difere do somatorio dos itens sujeitos ao ICMS");
    case 603: return QStringLiteral("Rejeicao: Total do COFINS difere do somatorio dos itens sujeitos ao ICMS");
    case 604: return QStringLiteral("Rejeicao: Total do vOutro difere do somatorio dos itens");
    case 610: return QStringLiteral("Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF.");
    case 703: return QStringLiteral("Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento");
    }
    return QStringLiteral("Rejeicao: %1").arg(cStat);
}

Rejeicao Conferir(const QByteArray &documento, Modelo modelo, const Contexto &contexto)
{
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(documento.constData(), int(documento.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
    xmlNode *raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const char *nomeRaiz = modelo == Modelo::NFe ? "NFe" : modelo == Modelo::CTe ? "CTe" : "MDFe";
    const char *nomeInf = modelo == Modelo::NFe ? "infNFe" : modelo == Modelo::CTe ? "infCte" : "infMDFe";
    xmlNode *elemento = nomeado(raiz, nomeRaiz) ? raiz : descendente(raiz, nomeRaiz);
    xmlNode *inf = filho(elemento, nomeInf);
    xmlNode *ide = filho(inf, "ide");
    xmlNode *emit = filho(inf, "emit");
    const int erroChave = modelo == Modelo::NFe ? 502 : 227;
    if (!ide || !emit)
        return rejeita(modelo, erroChave);

    // The issuer: its CNPJ's check digits, then the transmitting certificate's company (the base, the first eight digits).
    const QString cnpjEmitente = textoFilho(emit, "CNPJ").trimmed();
    if (!cnpjEmitente.isEmpty() && !CnpjValido(cnpjEmitente))
        return rejeita(modelo, 207);
    // A manifest's issuer may be a person (its CPF).
    if (modelo == Modelo::MDFe && cnpjEmitente.isEmpty() && filho(emit, "CPF") && !CpfValido(textoFilho(emit, "CPF").trimmed()))
        return rejeita(modelo, 210);
    if (!contexto.cnpjCertificado.isEmpty() && !cnpjEmitente.isEmpty() && cnpjEmitente.left(8) != contexto.cnpjCertificado.left(8))
        return rejeita(modelo, 213);

    // The access key of the Id against the fields it is made of.
    const QString prefixo = QString::fromLatin1(nomeRaiz);
    const QString id = atributo(inf, "Id");
    const QString chave = id.startsWith(prefixo) ? id.mid(prefixo.size()) : id;
    static const QRegularExpression quarentaEQuatro(QStringLiteral("^\\d{44}$"));
    if (!quarentaEQuatro.match(chave).hasMatch())
        return rejeita(modelo, erroChave);
    if (chave.right(1) != QString::number(DigitoChave(chave.left(43))))
        return rejeita(modelo, 253);
    const char *numero = modelo == Modelo::NFe ? "nNF" : modelo == Modelo::CTe ? "nCT" : "nMDF";
    const char *codigo = modelo == Modelo::NFe ? "cNF" : modelo == Modelo::CTe ? "cCT" : "cMDF";
    const QString emissao = textoFilho(ide, "dhEmi").trimmed();
    const QString emitente = cnpjEmitente.isEmpty() ? textoFilho(emit, "CPF").trimmed().rightJustified(14, QLatin1Char('0')) : cnpjEmitente;
    const QString esperada = textoFilho(ide, "cUF").trimmed() + emissao.mid(2, 2) + emissao.mid(5, 2) + emitente + textoFilho(ide, "mod").trimmed() +
                             textoFilho(ide, "serie").trimmed().rightJustified(3, QLatin1Char('0')) +
                             textoFilho(ide, numero).trimmed().rightJustified(9, QLatin1Char('0')) + textoFilho(ide, "tpEmis").trimmed() +
                             textoFilho(ide, codigo).trimmed().rightJustified(8, QLatin1Char('0')) + textoFilho(ide, "cDV").trimmed();
    if (esperada != chave)
        return rejeita(modelo, erroChave);

    // The issue date against the moment of receipt: not ahead of it (beyond the clocks' tolerance), not too far behind.
    // Without a clock set, the machine's wall clock read as Brasilia's (-03:00), as the ERP's server keeps its time.
    const QDateTime agora = QDateTime::currentDateTime();
    const QDateTime recebido = contexto.recebimento.isValid() ? contexto.recebimento
                                                              : QDateTime(agora.date(), agora.time(), QTimeZone(-3 * 3600));
    const QDateTime emitido = QDateTime::fromString(emissao, Qt::ISODate);
    if (emitido.isValid()) {
        if (emitido > recebido.addSecs(ToleranciaEmissaoFuturaSegundos))
            return rejeita(modelo, modelo == Modelo::NFe ? 703 : 212);
        const QDateTime limite = modelo == Modelo::CTe ? recebido.addSecs(-qint64(AtrasoMaximoEmissaoCTeHoras) * 3600) : recebido.addDays(-AtrasoMaximoEmissaoDias);
        if (emitido < limite)
            return rejeita(modelo, 228);
    }

    if (modelo == Modelo::CTe)
        return conferirCTe(inf);
    if (modelo == Modelo::MDFe)
        return conferirMDFe(inf);
    // The NF-e's recipient, then its totals against its items.
    if (Rejeicao r = conferirParte(filho(inf, "dest"), modelo, 208, 237))
        return r;
    return conferirTotais(inf);
}

Rejeicao Duplicidade(Modelo modelo, const QString &chave, const std::vector<QString> &conhecidas)
{
    for (const QString &c : conhecidas)
        if (c == chave)
            return rejeita(modelo, 204);
    // Issuer, model, series and number: positions 7 to 34 of the key.
    for (const QString &c : conhecidas)
        if (c.mid(6, 28) == chave.mid(6, 28))
            return {539, Motivo(modelo, 539) + QStringLiteral(" [ch%1: %2]").arg(modelo == Modelo::NFe ? QStringLiteral("NFe") : modelo == Modelo::CTe ? QStringLiteral("CTe") : QStringLiteral("MDFe"), c)};
    return {};
}

} // namespace korva::standins::regras
