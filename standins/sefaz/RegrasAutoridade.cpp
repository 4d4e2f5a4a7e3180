#include "standins/sefaz/RegrasAutoridade.h"

#include <QRegularExpression>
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
        if (emitido < recebido.addDays(-AtrasoMaximoEmissaoDias))
            return rejeita(modelo, 228);
    }

    // The recipient's tax number (the NF-e's and the CT-e's dest).
    if (modelo != Modelo::MDFe)
        if (xmlNode *dest = filho(inf, "dest")) {
            const QString cnpj = textoFilho(dest, "CNPJ").trimmed();
            const QString cpf = textoFilho(dest, "CPF").trimmed();
            if (filho(dest, "CNPJ") && !cnpj.isEmpty() && !CnpjValido(cnpj))
                return rejeita(modelo, 208);
            if (filho(dest, "CPF") && !CpfValido(cpf))
                return rejeita(modelo, 237);
        }

    if (modelo == Modelo::NFe)
        return conferirTotais(inf);
    return {};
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
