// Real public NF-e and NFC-e of layout 4.00 (data/corpus, with their sources and licences) written as the TX2 of
// their field ids, converted back, and compared value by value with the original; the documents that break the
// national schema are refused before they are signed, naming the element.

#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/EsquemaNacional.h"
#include "platform/fiscal/Tx2CTe.h"
#include "platform/fiscal/Tx2CTeCampos.h"
#include "platform/fiscal/Tx2MDFe.h"
#include "platform/fiscal/Tx2MDFeCampos.h"
#include "platform/fiscal/Tx2NFe.h"
#include "platform/fiscal/Tx2NFeCampos.h"
#include "platform/fiscal/XmlSignature.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"

#include <QDir>
#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tx2_corpus_test {

using namespace korva;
using namespace korva::fiscal;
using namespace korva::fiscal::internal;

using Doc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

Doc ler(const QByteArray &xml)
{
    return Doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOBLANKS), xmlFreeDoc);
}

std::string nome(xmlNodePtr n)
{
    return reinterpret_cast<const char *>(n->name);
}

std::vector<xmlNodePtr> filhos(xmlNodePtr e)
{
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr n = e ? e->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            out.push_back(n);
    return out;
}

std::string texto(xmlNodePtr e)
{
    std::string out;
    for (xmlNodePtr n = e->children; n; n = n->next)
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
            out += reinterpret_cast<const char *>(n->content);
    return out;
}

xmlNodePtr procurar(xmlNodePtr e, const char *alvo)
{
    if (!e)
        return nullptr;
    if (e->type == XML_ELEMENT_NODE && nome(e) == alvo)
        return e;
    for (xmlNodePtr f : filhos(e))
        if (xmlNodePtr r = procurar(f, alvo))
            return r;
    return nullptr;
}

// Every value of infNFe as "path=value" in document order (attributes as "path/@name"), the tax group's name kept.
void valores(xmlNodePtr e, const std::string &caminho, std::vector<std::string> &out)
{
    for (xmlAttrPtr a = e->properties; a; a = a->next) {
        xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        out.push_back(caminho + "/@" + reinterpret_cast<const char *>(a->name) + "=" + reinterpret_cast<const char *>(v));
        xmlFree(v);
    }
    const std::vector<xmlNodePtr> f = filhos(e);
    if (f.empty()) {
        // An empty optional element says nothing its absence does not; the mandatory ones the layout takes empty
        // (the bar codes, a foreign recipient's identification) are compared.
        const std::string n = nome(e);
        if (!texto(e).empty() || n == "cEAN" || n == "cEANTrib" || n == "idEstrangeiro")
            out.push_back(caminho + "=" + texto(e));
        return;
    }
    for (xmlNodePtr c : f)
        valores(c, caminho + "/" + nome(c), out);
}

// The TX2 of one NF-e, written from the document by the dictionary's field ids: the reverse of the converter,
// walking the document. What the dictionary has no field for is listed in `semCampo`.
class Escritor
{
public:
    Escritor()
    {
        for (int i = 0; i < kQuantidadeCamposNFe; ++i) {
            const CampoTx2 &c = kCamposNFe[i];
            if (!(c.leiautes & L400))
                continue;
            const std::string ctx = c.contexto;
            if (!*c.campo) {
                m_partes[ctx] = c.caminho;
                continue;
            }
            std::string caminho = c.caminho;
            if (caminho[0] == '/') {
                m_absolutos.emplace(caminho.substr(1), Absoluto{ctx, c.campo});
                continue;
            }
            // The first row of a path is the one written (the item's own export fields yield to the parts).
            m_campos.emplace(ctx + "|" + caminho, c.campo);
        }
    }

    QString escrever(xmlNodePtr infNFe)
    {
        m_tx2.clear();
        m_semCampo.clear();
        m_pendentes.clear();
        m_tx2 << QStringLiteral("INCLUIR");
        // Fields that belong to a part but sit outside its element (the change of the payments): written in the
        // first such part.
        for (const auto &[caminho, a] : m_absolutos) {
            std::vector<std::string> segs;
            xmlNodePtr e = infNFe;
            size_t pos = 0;
            while (e && pos <= caminho.size()) {
                const size_t barra = caminho.find('/', pos);
                const std::string seg = caminho.substr(pos, barra == std::string::npos ? std::string::npos : barra - pos);
                xmlNodePtr achado = nullptr;
                for (xmlNodePtr f : filhos(e))
                    if (nome(f) == seg)
                        achado = f;
                e = achado;
                if (barra == std::string::npos)
                    break;
                pos = barra + 1;
            }
            if (e && filhos(e).empty()) {
                m_pendentes[a.contexto].push_back(QStringLiteral("%1=%2").arg(QLatin1String(a.campo), QString::fromStdString(texto(e))));
                m_consumidos.insert(e);
            }
        }
        const xmlNodePtr cobr = procurarFilho(infNFe, "cobr");
        m_temFat = cobr && procurarFilho(cobr, "fat");
        atributos(infNFe, "", "");
        bloco(infNFe, "", "");
        m_tx2 << QStringLiteral("SALVAR");
        return m_tx2.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    const std::vector<std::string> &semCampo() const { return m_semCampo; }

private:
    struct Absoluto
    {
        std::string contexto;
        const char *campo;
    };

    void atributos(xmlNodePtr e, const std::string &ctx, const std::string &caminho)
    {
        for (xmlAttrPtr a = e->properties; a; a = a->next) {
            const std::string p = (caminho.empty() ? "" : caminho + "/") + "@" + reinterpret_cast<const char *>(a->name);
            xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            campo(ctx, p, reinterpret_cast<const char *>(v));
            xmlFree(v);
        }
    }

    void campo(const std::string &ctx, const std::string &caminho, const std::string &valor)
    {
        const auto it = m_campos.find(ctx + "|" + caminho);
        if (it == m_campos.end()) {
            m_semCampo.push_back((ctx.empty() ? "" : ctx + ":") + caminho);
            return;
        }
        m_tx2 << QStringLiteral("%1=%2").arg(QLatin1String(it->second), QString::fromStdString(valor));
    }

    // The part whose element is at `caminho` in the block `ctx`, if any.
    std::string parte(const std::string &ctx, const std::string &caminho) const
    {
        for (const auto &[p, onde] : m_partes) {
            if (onde != caminho)
                continue;
            const std::string dentro = p == "ADI" ? "DI" : p == "EXPORTIND" ? "DETEXPORT"
                                   : (p == "DI" || p == "I05G" || p == "DETEXPORT" || p == "LA18") ? "ITEM"
                                                                                                 : "";
            if (dentro == ctx)
                return p;
        }
        return {};
    }

    void bloco(xmlNodePtr e, const std::string &ctx, const std::string &caminho)
    {
        const std::string pai = nome(e);
        for (xmlNodePtr f : filhos(e)) {
            if (m_consumidos.count(f))
                continue;
            std::string seg = nome(f);
            // The tax group chosen by the situation is "*" in the dictionary.
            if ((pai == "ICMS" || pai == "IPI" || pai == "PIS" || pai == "COFINS") && !filhos(f).empty())
                seg = "*";
            const std::string p = (caminho.empty() ? "" : caminho + "/") + seg;
            const std::string parteDe = parte(ctx, p);
            if (!parteDe.empty() && parteDe != "FAT" && parteDe != "DUP") {
                const bool item = parteDe == "ITEM";
                m_tx2 << (item ? QStringLiteral("INCLUIRITEM") : QStringLiteral("INCLUIRPARTE=%1").arg(QString::fromStdString(parteDe)));
                atributos(f, parteDe, "");
                for (const QString &l : m_pendentes[parteDe])
                    m_tx2 << l;
                m_pendentes[parteDe].clear();
                bloco(f, parteDe, "");
                m_tx2 << (item ? QStringLiteral("SALVARITEM") : QStringLiteral("SALVARPARTE=%1").arg(QString::fromStdString(parteDe)));
                continue;
            }
            if (ctx.empty() && p == "cobr/dup" && !m_temFat) {
                // The first charge block is the invoice: instalments without one cannot be written.
                m_semCampo.push_back("cobr/dup sem cobr/fat");
                continue;
            }
            if (ctx.empty() && (p == "cobr/fat" || p == "cobr/dup")) {
                m_tx2 << QStringLiteral("INCLUIRCOBRANCA");
                bloco(f, p == "cobr/fat" ? "FAT" : "DUP", "");
                m_tx2 << QStringLiteral("SALVARCOBRANCA");
                continue;
            }
            if (filhos(f).empty() && !f->properties) {
                campo(ctx, p, texto(f));
                continue;
            }
            atributos(f, ctx, p);
            bloco(f, ctx, p);
        }
    }

    std::map<std::string, const char *> m_campos;   // context|path -> field id
    std::map<std::string, std::string> m_partes;    // part -> its element's path
    std::multimap<std::string, Absoluto> m_absolutos;
    std::map<std::string, QStringList> m_pendentes;
    std::set<xmlNodePtr> m_consumidos;
    QStringList m_tx2;
    std::vector<std::string> m_semCampo;
    bool m_temFat = false;

    static xmlNodePtr procurarFilho(xmlNodePtr e, const char *alvo)
    {
        for (xmlNodePtr f : filhos(e))
            if (nome(f) == alvo)
                return f;
        return nullptr;
    }
};

// The TX2 of a CT-e or an MDF-e, written from the document by the sections and field ids of its dictionary: the
// main section (the root's fields), then each section in the order of its element in the document, a section
// opened inside another written inside it.
class EscritorSecoes
{
public:
    struct Secao
    {
        std::string chave, abertura, fechamento, dentroDe, caminho;
    };

    EscritorSecoes(std::vector<Secao> secoes, std::map<std::string, std::string> campos, QStringList cabecalho, std::string raiz)
        : m_secoes(std::move(secoes)), m_campos(std::move(campos)), m_cabecalho(std::move(cabecalho)), m_raiz(std::move(raiz))
    {
    }

    QString escrever(xmlNodePtr raiz)
    {
        m_semCampo.clear();
        m_blocos.clear();
        const Secao *principal = secao(m_raiz);
        m_blocos.emplace_back();
        QStringList &b = m_blocos.back();
        b << QString::fromStdString(principal->abertura);
        b << m_cabecalho;
        QStringList corpo;
        atributos(raiz, m_raiz, "", corpo);
        bloco(raiz, m_raiz, "", "", corpo);
        m_blocos[0] << corpo << QString::fromStdString(principal->fechamento);
        QStringList tudo{QStringLiteral("Formato=tx2")};
        for (const QStringList &x : m_blocos)
            tudo << x;
        return tudo.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    const std::vector<std::string> &semCampo() const { return m_semCampo; }

private:
    const Secao *secao(const std::string &chave) const
    {
        for (const Secao &s : m_secoes)
            if (s.chave == chave)
                return &s;
        return nullptr;
    }

    // The section whose element is at `rel` in the section `atual`, or at `abs` below the root.
    const Secao *secaoEm(const std::string &atual, const std::string &rel, const std::string &abs) const
    {
        for (const Secao &s : m_secoes) {
            if (s.chave == m_raiz)
                continue;
            if ((!s.dentroDe.empty() && s.dentroDe == atual && s.caminho == rel) || (s.dentroDe.empty() && s.caminho == abs))
                return &s;
        }
        return nullptr;
    }

    void campo(const std::string &sec, const std::string &caminho, const std::string &valor, QStringList &out)
    {
        const auto it = m_campos.find(sec + "|" + caminho);
        if (it == m_campos.end()) {
            m_semCampo.push_back((sec == m_raiz ? "" : sec + ":") + caminho);
            return;
        }
        out << QStringLiteral("%1=%2").arg(QString::fromStdString(it->second), QString::fromStdString(valor));
    }

    void atributos(xmlNodePtr e, const std::string &sec, const std::string &caminho, QStringList &out)
    {
        for (xmlAttrPtr a = e->properties; a; a = a->next) {
            xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            campo(sec, (caminho.empty() ? "" : caminho + "/") + "@" + reinterpret_cast<const char *>(a->name), reinterpret_cast<const char *>(v), out);
            xmlFree(v);
        }
    }

    void bloco(xmlNodePtr e, const std::string &sec, const std::string &rel, const std::string &abs, QStringList &out)
    {
        for (xmlNodePtr f : filhos(e)) {
            const std::string r = (rel.empty() ? "" : rel + "/") + nome(f);
            const std::string a = (abs.empty() ? "" : abs + "/") + nome(f);
            if (const Secao *s = secaoEm(sec, r, a)) {
                QStringList dentro;
                dentro << QString::fromStdString(s->abertura);
                if (filhos(f).empty())
                    campo(s->chave, "", texto(f), dentro);
                atributos(f, s->chave, "", dentro);
                bloco(f, s->chave, "", a, dentro);
                dentro << QString::fromStdString(s->fechamento);
                if (s->dentroDe.empty()) {
                    m_blocos.push_back(dentro);
                } else {
                    out << dentro;
                }
                continue;
            }
            if (filhos(f).empty() && !f->properties) {
                campo(sec, r, texto(f), out);
                continue;
            }
            atributos(f, sec, r, out);
            bloco(f, sec, r, a, out);
        }
    }

    std::vector<Secao> m_secoes;
    std::map<std::string, std::string> m_campos; // section|path -> field id
    QStringList m_cabecalho;
    std::string m_raiz;
    std::vector<QStringList> m_blocos;
    std::vector<std::string> m_semCampo;
};

EscritorSecoes escritorMDFe()
{
    std::vector<EscritorSecoes::Secao> secoes{{"", "incluirenviMDFe", "salvarenviMDFe", "", ""}};
    std::map<std::string, std::string> campos;
    for (int i = 0; i < kQuantidadeCamposMDFe; ++i) {
        const CampoMDFe &c = kCamposMDFe[i];
        if (!c.campo)
            secoes.push_back({c.secao, std::string("incluir") + c.secao, std::string("salvar") + c.secao, c.pai ? c.pai : "", c.caminho});
        else
            campos.emplace(std::string(c.secao) + "|" + c.caminho, c.campo);
    }
    return EscritorSecoes(secoes, campos, {QStringLiteral("idLote=1"), QStringLiteral("versao=3.00")}, "");
}

EscritorSecoes escritorCTe(bool v400)
{
    std::vector<EscritorSecoes::Secao> secoes;
    for (int i = 0; i < kQuantidadeSecoesCTe; ++i) {
        const SecaoTx2CTe &s = kSecoesCTe[i];
        secoes.push_back({s.abertura, s.abertura, s.fechamento, s.dentroDe, s.caminho});
    }
    std::map<std::string, std::string> campos;
    for (int i = 0; i < kQuantidadeCamposCTe; ++i) {
        const CampoTx2CTe &c = kCamposCTe[i];
        if (c.leiautes & (v400 ? C400 : C300))
            campos.emplace(std::string(c.secao) + "|" + c.caminho, c.campo);
    }
    return EscritorSecoes(secoes, campos, {}, "incluirCTe");
}

QByteArray corpus(const char *arquivo)
{
    QFile f(QStringLiteral(KORVA_FISCAL_FIXTURES "/corpus/") + QLatin1String(arquivo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The modulo-11 check digit of the 43 first digits of a key (weights 2 to 9 from the right), as the layouts
// define it.
char digitoDaChave(const std::string &chave43)
{
    int soma = 0, peso = 2;
    for (auto i = chave43.rbegin(); i != chave43.rend(); ++i) {
        soma += (*i - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return char('0' + (resto < 2 ? 0 : 11 - resto));
}

// Many samples of the corpus carry placeholder keys whose last digit is not their check digit, which the
// converters refuse before anything else: the key of `inf` (its Id after the prefix, and ide/cDV) is given its
// own digit, so that what the sample tests comes through.
void corrigeDigito(xmlNodePtr inf)
{
    xmlChar *valor = xmlGetProp(inf, reinterpret_cast<const xmlChar *>("Id"));
    if (!valor)
        return;
    std::string id = reinterpret_cast<const char *>(valor);
    xmlFree(valor);
    if (id.size() < 44)
        return;
    const char certo = digitoDaChave(id.substr(id.size() - 44, 43));
    if (id.back() == certo)
        return;
    id.back() = certo;
    xmlSetProp(inf, reinterpret_cast<const xmlChar *>("Id"), reinterpret_cast<const xmlChar *>(id.c_str()));
    if (xmlNodePtr cdv = procurar(procurar(inf, "ide"), "cDV")) {
        const char texto[2] = {certo, 0};
        xmlNodeSetContent(cdv, reinterpret_cast<const xmlChar *>(texto));
    }
}

// Each path the TX2 could not write begins with one of the case's beginnings, and each beginning is used.
void conferirSemCampo(const std::set<std::string> &semCampo, const std::vector<std::string> &inicios)
{
    for (const std::string &x : semCampo)
        EXPECT_TRUE(std::any_of(inicios.begin(), inicios.end(), [&](const std::string &p) { return x.rfind(p, 0) == 0; })) << x;
    for (const std::string &p : inicios)
        EXPECT_TRUE(std::any_of(semCampo.begin(), semCampo.end(), [&](const std::string &x) { return x.rfind(p, 0) == 0; })) << p;
}

class Tx2Corpus : public test::ComPkiDeTeste
{
};

// The documents the national schema accepts (signature apart), and the one whose only fault is the order of the
// vehicle's plate and state (which the TX2 does not carry): each value comes back as it was, the result validates,
// and its signature verifies. Each case names the groups of the document the TX2 has no field ids for (by their
// path's beginning), and the element the schema check names when what the TX2 can say is not the layout's.
TEST_F(Tx2Corpus, ValidDocumentsComeBackValueForValue)
{
    ASSERT_TRUE(pkiOk);
    const std::vector<std::string> reforma = {"ITEM:imposto/IBSCBS/", "ITEM:vItem", "total/IBSCBSTot/", "total/vNFTot"};
    auto com = [](std::vector<std::string> a, std::initializer_list<std::string> b) {
        a.insert(a.end(), b);
        return a;
    };
    const struct
    {
        const char *arquivo;
        std::vector<std::string> semCampo; // beginnings of the paths the TX2 has no field for
        const char *recusa;                // what the schema check names; "" when the document comes back
        bool ordemLivre = false;           // the document's elements out of the layout's order
    } cases[] = {
        {"nfe400/Unimake__Uninfe__33180702414602000110550010007020011000212025-procNFe.xml", {}, ""},
        // CST 60 in the group of the ST passed on, all zero and without the consumer's rate.
        {"nfe400/Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml", {"cobr/dup sem cobr/fat", "transp/transporta"}, ""},
        {"nfe400/Unimake__Uninfe__NF-e_Servico.xml", {}, ""},
        {"nfe400/Unimake__Uninfe__41210899999999999999550010000099991999999995-nfe.xml", {"transp/transporta"}, ""},
        {"nfe400/Unimake__Uninfe__41220906117473000150550010000023261502026530-procNFe.xml", {"transp/transporta"}, ""},
        {"nfe400/Unimake__Uninfe__26180870235775000121550010000187471425622179-nfe.xml", {}, ""},
        {"nfe400/Unimake__Uninfe__CST_000_CLASSTRIB_000001_CompraImportacao.xml", com(reforma, {"transp/transporta"}), ""},
        {"nfe400/Unimake__Uninfe__31250999999999999999550010000437411131911220-nfe.xml",
         com(reforma, {"ITEM:prod/rastro/"}),
         ""},
        {"nfe400/lealhugui__node-dfe__rascunho_xml-51778.xml", {"transp/transporta"}, ""},
        {"nfe400/Alexssmusica__node-pdf-nfe__arquivos_arquivo-xml.xml", {}, "", true},
        {"nfce400/Unimake__Uninfe__41180526972743000117650010001220251914636324-procNFe.xml", {}, ""},
        {"nfce400/Unimake__Uninfe__41170706117473000150550010000463191912756548-nfe.xml", {}, ""},
        {"nfce400/Unimake__Uninfe__semt_tag_dest_41170706117473000150550010000463191912756548-nfe.xml", {}, ""},
    };
    Escritor escritor;
    const Certificate certificado = Certificate::load(pki.clientPkcs12, test::kSenhaPki);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arquivo);
        Doc doc = ler(corpus(c.arquivo));
        ASSERT_TRUE(doc) << "unreadable";
        xmlNodePtr infNFe = procurar(xmlDocGetRootElement(doc.get()), "infNFe");
        ASSERT_TRUE(infNFe);
        corrigeDigito(infNFe);
        const QString tx2 = escritor.escrever(infNFe);
        const std::set<std::string> semCampo(escritor.semCampo().begin(), escritor.semCampo().end());
        conferirSemCampo(semCampo, c.semCampo);

        LoteNFeConvertido lote;
        try {
            lote = ConverterTx2NFe(tx2);
        } catch (const ConversaoTx2Error &e) {
            if (*c.recusa)
                EXPECT_TRUE(e.message().contains(QStringLiteral("o esquema nacional recusa")) && e.message().contains(QLatin1String(c.recusa)))
                    << e.message().toStdString();
            else
                ADD_FAILURE() << e.message().toStdString() << "\n" << tx2.toStdString();
            continue;
        }
        EXPECT_FALSE(*c.recusa) << "converted";
        ASSERT_EQ(lote.notas.size(), 1u);
        Doc volta = ler(lote.notas[0].xml);
        ASSERT_TRUE(volta);
        std::vector<std::string> esperado, obtido;
        valores(infNFe, "infNFe", esperado);
        valores(procurar(xmlDocGetRootElement(volta.get()), "infNFe"), "infNFe", obtido);
        if (c.ordemLivre) {
            // The plate comes before the state, where the layout has it.
            std::sort(obtido.begin(), obtido.end());
            std::sort(esperado.begin(), esperado.end());
            std::vector<std::string> faltam, sobram;
            std::set_difference(esperado.begin(), esperado.end(), obtido.begin(), obtido.end(), std::back_inserter(faltam));
            std::set_difference(obtido.begin(), obtido.end(), esperado.begin(), esperado.end(), std::back_inserter(sobram));
            EXPECT_EQ(faltam, std::vector<std::string>());
            EXPECT_EQ(sobram, std::vector<std::string>());
        } else if (semCampo.empty())
            EXPECT_EQ(obtido, esperado);
        else
            for (const std::string &v : obtido)
                EXPECT_NE(std::find(esperado.begin(), esperado.end(), v), esperado.end()) << v;

        // Signed, the document is the schema's and its signature verifies.
        const std::vector<QByteArray> assinadas = AssinarLote(lote.notas[0].xml, "infNFe", certificado);
        ASSERT_EQ(assinadas.size(), 1u);
        EXPECT_EQ(test::xmllintErrors(*folder, assinadas[0], "nfe_v4.00/nfe_v4.00.xsd").toStdString(), "");
        EXPECT_TRUE(test::xmlsec1Verifica(*folder, assinadas[0], pki.caPem, "infNFe"));
    }
}

// The documents the corpus marks as failing the schema (placeholder values, an earlier draft's order, a plate
// removed): refused before signing, the message naming the element or the field.
TEST_F(Tx2Corpus, InvalidDocumentsAreRefusedNamingTheElement)
{
    const struct
    {
        const char *arquivo;
        const char *nomeia; // what the message must name
    } cases[] = {
        {"nfe400/Unimake__Uninfe__41180800458535000100550010000123821128328172-Nfe.xml", ""},
        {"nfe400/Unimake__Uninfe__DEVOLUCAO_VENDA_REGIME_SIMPES_COM_ICMS_ST-nfe.xml", ""},
        {"nfe400/Unimake__Uninfe__43230811111111111118550010000135521111111115-nfe.xml", ""},
        {"nfe400/Unimake__Uninfe__NFe_ICMS_Monofasico_de_combustivel_NFe1.xml", "pBio"},
        {"nfe400/Unimake__Uninfe__CST_000_CLASSTRIB_000001_CompraTotalmenteTributada.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_200_CLASSTRIB_200030_CST_001_CLASSTRIB_000001_VendaNormal.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_550_CLASSTRIB_550001_ExportacaoComTributacaoRegular.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_620_CLASSTRIB_620006_Nota_Com_Monofasia_OleoDiesel-nfe.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_200_CLASSTRIB_200038_NotaCreditoRecusaTotal.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_000_CLASSTRIB_000001_NF_DEBITO.xml", ""},
        {"nfe400/Unimake__Uninfe__DevolucaoComIBSCBS-nfe.xml", ""},
        {"nfe400/Unimake__Uninfe__NFe_com_TAG_gPagAntecipado-nfe.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_410_CLASSTRIB_410014_ProdutorRuralNaoContribuinteComCreditoPresumido.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_200_CLASSTRIB_200022_VendaZMF.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_500_CLASSTRIB_510001_OperacaoDiferimentoEnergiaEletrica.xml", ""},
        {"nfe400/Unimake__Uninfe__CST_200_CLASSTRIB_200033_CST_410_410001_TributadoEComBonificacao.xml", ""},
        {"nfe400/Unimake__Uninfe__NFe_Com_Todas_Tags.xml", ""},
        {"nfe400/Unimake__Uninfe__NFe_Devolucao_Com_Tag_DFeReferenciado.xml", ""},
        {"nfce400/Unimake__Uninfe__CST_000_CLASSTRIB_000001_VendaNFCe.xml", ""},
        {"nfce400/Unimake__Uninfe__CST_000_CLASSTRIB_000001_NCMcomAnexoOperacaoTributadaTotalmente.xml", ""},
    };
    Escritor escritor;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arquivo);
        Doc doc = ler(corpus(c.arquivo));
        ASSERT_TRUE(doc);
        xmlNodePtr infNFe = procurar(xmlDocGetRootElement(doc.get()), "infNFe");
        corrigeDigito(infNFe);
        const QString tx2 = escritor.escrever(infNFe);
        try {
            ConverterTx2NFe(tx2);
            ADD_FAILURE() << "converted:\n" << tx2.toStdString();
        } catch (const ConversaoTx2Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("elemento NFe/infNFe/")) || e.message().contains(QStringLiteral("do campo ")) ||
                        e.message().contains(QStringLiteral("campo desconhecido")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.nomeia))) << e.message().toStdString();
        }
    }
}

// The MDF-e and CT-e of the corpus, written as TX2 by their dictionaries and converted back: those the converters
// make come back with their values (what the numbered dictionaries have no field for named by the case, by its
// path's beginning), schema-valid, signed and verified; the others are refused naming the field, the group or
// the element.
TEST_F(Tx2Corpus, ManifestsAndTransportDocumentsComeBackOrAreRefused)
{
    ASSERT_TRUE(pkiOk);
    const std::vector<std::string> occ = {"infCTeNorm/infModal/rodo/occ/"};
    const struct
    {
        const char *arquivo;
        const char *raiz;                  // infMDFe or infCte
        std::vector<std::string> semCampo; // beginnings of the paths the TX2 has no field for
        const char *recusa;                // what the refusal names; "" when the document comes back
    } cases[] = {
        {"mdfe300/Unimake__Uninfe__26999999999999999999999999999999999999999991-mdfe.xml", "infMDFe", {"ide/dhIniViagem"}, ""},
        {"mdfe300/nfephp-org__sped-mdfe__MDFe35353535353535353535353535353535353535353535.xml", "infMDFe", {}, ""},
        // placeholders: a CEP of seven zeros
        {"mdfe300/Unimake__Uninfe__ComPagtoPIX_41210780568835000181580010402005751006005791-mdfe.xml", "infMDFe", {}, "CEP_207"},
        // an earlier draft: the vehicle outside the road modal's group
        {"mdfe300/nfephp-org__sped-mdfe__MDFe34343434343434343434343434343434343434343434.xml", "infMDFe", {}, "incluirRodo"},
        {"cte400/Unimake__Uninfe__CST_000_CLASSTRIB_000001_CTEcomIBSCBS-cte.xml", "infCte", {"imp/IBSCBS/", occ[0]}, ""},
        {"cte400/Unimake__Uninfe__CST_410_CLASSTRIB_410004_CTE_Exterior-cte.xml", "infCte", {"imp/IBSCBS/", occ[0]}, ""},
        // the simplified CT-e and the CT-e OS are other documents than the CTe the TX2 makes
        {"cte400/Unimake__Uninfe__17241000000000000000570010000008611099999990-cte.xml", "infCte", {}, "vPrest"},
        {"cte400/Unimake__Uninfe__41170899999999999999670010000000011000044033-cte.xml", "infCte", {}, "mod_10"},
        {"cte400/Unimake__Uninfe__CTeOS_ComTodasAsTags.xml", "infCte", {}, "CFOP_7"},
        {"cte400/Unimake__Uninfe__CTeSimp_ComTodasAsTags.xml", "infCte", {}, "CNPJ_471"},
        {"cte400/Unimake__Uninfe__CTe_ModalRodoviario_ComTodasAsTags.xml", "infCte", {}, "CFOP_7"},
        {"cte400/Unimake__Uninfe__CTe_ModalDutoviario_ComNovasTagsDoDuto.xml", "infCte", {}, "CFOP_7"},
        {"cte300/Unimake__Uninfe__31190727918066000111570000000053271570053276-cte.xml", "infCte",
         {"compl/Entrega/", "compl/fluxo", "imp/ICMS/ICMSSN/CST", "infCTeNorm/cobr/dup/"}, ""},
        {"cte300/Unimake__Uninfe__25190600000000000000570150000003331504066710-cte.xml", "infCte",
         {"compl/fluxo", "ide/indGlobalizado", "imp/ICMS/ICMSSN/CST"}, ""},
        // a sample's CPF of ten digits
        {"cte300/Unimake__Uninfe__Exemplo_CT-e_Anulacao.xml", "infCte", {}, "cpf_200"},
        {"cte300/Unimake__Uninfe__Exemplo_CT-e_Substituicao.xml", "infCte",
         {"exped/email", "ide/xDetRetira", "infCTeNorm/infCteSub/refCteAnu", occ[0]}, ""},
        {"cte300/Unimake__Uninfe__41170899999999999999670010000000121000000036-cte.xml", "infCte", {}, "mod_10"},
    };
    const Certificate certificado = Certificate::load(pki.clientPkcs12, test::kSenhaPki);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arquivo);
        Doc doc = ler(corpus(c.arquivo));
        ASSERT_TRUE(doc) << "unreadable";
        xmlNodePtr inf = procurar(xmlDocGetRootElement(doc.get()), c.raiz);
        ASSERT_TRUE(inf);
        corrigeDigito(inf);
        const bool mdfe = std::string(c.raiz) == "infMDFe";
        xmlChar *versao = xmlGetProp(inf, reinterpret_cast<const xmlChar *>("versao"));
        const bool v400 = versao && std::string(reinterpret_cast<const char *>(versao)) == "4.00";
        xmlFree(versao);
        EscritorSecoes escritor = mdfe ? escritorMDFe() : escritorCTe(v400);
        const QString tx2 = escritor.escrever(inf);
        const std::set<std::string> semCampo(escritor.semCampo().begin(), escritor.semCampo().end());
        QByteArray xml;
        try {
            xml = mdfe ? ConverterTx2MDFe(tx2).xml : ConverterTx2CTe(tx2).xml;
        } catch (const ConversaoTx2Error &e) {
            if (*c.recusa)
                EXPECT_TRUE(e.message().contains(QLatin1String(c.recusa))) << e.message().toStdString();
            else
                ADD_FAILURE() << e.message().toStdString() << "\n" << tx2.toStdString();
            continue;
        }
        ASSERT_FALSE(*c.recusa) << "converted";
        conferirSemCampo(semCampo, c.semCampo);
        Doc volta = ler(xml);
        ASSERT_TRUE(volta);
        std::vector<std::string> esperado, obtido;
        valores(inf, c.raiz, esperado);
        valores(procurar(xmlDocGetRootElement(volta.get()), c.raiz), c.raiz, obtido);
        if (semCampo.empty())
            EXPECT_EQ(obtido, esperado);
        else
            for (const std::string &v : obtido)
                EXPECT_NE(std::find(esperado.begin(), esperado.end(), v), esperado.end()) << v;
        if (!mdfe && !v400)
            continue; // no schema of layout 3.00 here
        const char *ns = mdfe ? "http://www.portalfiscal.inf.br/mdfe" : "http://www.portalfiscal.inf.br/cte";
        const std::vector<QByteArray> assinadas = AssinarLote(xml, c.raiz, certificado);
        ASSERT_EQ(assinadas.size(), 1u);
        EXPECT_EQ(test::xmllintErrors(*folder, assinadas[0], mdfe ? "mdfe_v3.00/mdfe_v3.00.xsd" : "cte_v4.00/cte_v4.00.xsd").toStdString(), "");
        EXPECT_TRUE(test::xmlsec1Verifica(*folder, assinadas[0], pki.caPem, c.raiz, ns));
    }
}

// Samples of the corpus as they are, their keys' last digit not the check digit of the others (the digit worked
// out by hand with the weights 2 to 9 from the right): each converter refuses them before signing, naming the key,
// the digit it has and the one it should have.
TEST_F(Tx2Corpus, AKeyWhoseCheckDigitIsWrongIsRefusedBeforeSigning)
{
    const struct
    {
        const char *arquivo;
        const char *raiz;
        const char *campo;
        const char *chave;
        char certo;
    } cases[] = {
        {"nfe400/Unimake__Uninfe__41210899999999999999550010000099991999999995-nfe.xml", "infNFe", "ID_A03",
         "41210899999999999999550010000099991999999995", '2'},
        {"cte400/Unimake__Uninfe__CST_000_CLASSTRIB_000001_CTEcomIBSCBS-cte.xml", "infCte", "id_3", "41251299999999999999570010000117471903894001", '6'},
        {"mdfe300/nfephp-org__sped-mdfe__MDFe35353535353535353535353535353535353535353535.xml", "infMDFe", "id_3",
         "35353535353535353535353535353535353535353535", '2'},
    };
    Escritor escritorNFe;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arquivo);
        Doc doc = ler(corpus(c.arquivo));
        ASSERT_TRUE(doc);
        xmlNodePtr inf = procurar(xmlDocGetRootElement(doc.get()), c.raiz);
        ASSERT_TRUE(inf);
        const std::string raiz = c.raiz;
        const std::string chave = c.chave;
        const QString esperado = QStringLiteral("o campo %1 traz a chave de acesso %2, cujo dígito verificador é %3; o calculado sobre as 43 primeiras "
                                                "posições é %4.")
                                     .arg(QLatin1String(c.campo), QLatin1String(c.chave), QChar::fromLatin1(chave.back()), QChar::fromLatin1(c.certo));
        ASSERT_NE(chave.back(), c.certo);
        QString tx2;
        if (raiz == "infNFe")
            tx2 = escritorNFe.escrever(inf);
        else
            tx2 = (raiz == "infMDFe" ? escritorMDFe() : escritorCTe(true)).escrever(inf);
        try {
            if (raiz == "infNFe")
                ConverterTx2NFe(tx2);
            else if (raiz == "infMDFe")
                ConverterTx2MDFe(tx2);
            else
                ConverterTx2CTe(tx2);
            ADD_FAILURE() << "converted";
        } catch (const ConversaoTx2Error &e) {
            EXPECT_TRUE(e.message().endsWith(esperado)) << e.message().toStdString();
        }
        // With its own digit the key is taken (what else the sample holds is the other tests' matter).
        corrigeDigito(inf);
        const QString corrigido = raiz == "infNFe" ? escritorNFe.escrever(inf) : (raiz == "infMDFe" ? escritorMDFe() : escritorCTe(true)).escrever(inf);
        try {
            raiz == "infNFe" ? (void)ConverterTx2NFe(corrigido) : raiz == "infMDFe" ? (void)ConverterTx2MDFe(corrigido) : (void)ConverterTx2CTe(corrigido);
        } catch (const ConversaoTx2Error &e) {
            EXPECT_FALSE(e.message().contains(QStringLiteral("dígito verificador"))) << e.message().toStdString();
        }
    }
}

// A hired truck of an independent owner: the corpus' road manifest (nfephp-org sped-mdfe, tractor and trailer)
// with an owner of each vehicle who has no state registration. The layout requires the owner's IE and takes it
// empty (TIeDest): the field blank or absent, the IE is written empty before the owner's UF, the manifest
// validates and its signature verifies.
TEST_F(Tx2Corpus, AnOwnerWithoutStateRegistrationIsWrittenWithAnEmptyIE)
{
    ASSERT_TRUE(pkiOk);
    QByteArray amostra = corpus("mdfe300/nfephp-org__sped-mdfe__MDFe35353535353535353535353535353535353535353535.xml");
    // The tractor's owner goes before its driver, the trailer's after its capacity (its second capM3).
    ASSERT_EQ(amostra.count("<condutor>"), 1);
    amostra.replace("<condutor>", "<prop><CPF>79341373972</CPF><RNTRC>01263488</RNTRC><xNome>ADAO JERRY BITENCOURT</xNome><IE></IE><UF>PR</UF>"
                                  "<tpProp>0</tpProp></prop><condutor>");
    const QByteArray capacidade = "<capM3>840</capM3>";
    const qsizetype reboque = amostra.indexOf(capacidade, amostra.indexOf("<veicReboque>"));
    ASSERT_GT(reboque, 0);
    amostra.insert(reboque + capacidade.size(), "<prop><CNPJ>04587352000141</CNPJ><RNTRC>01263488</RNTRC><xNome>TRANSPORTES DO PARANA LTDA</xNome>"
                                                "<IE></IE><UF>PR</UF><tpProp>2</tpProp></prop>");
    Doc doc = ler(amostra);
    ASSERT_TRUE(doc);
    xmlNodePtr inf = procurar(xmlDocGetRootElement(doc.get()), "infMDFe");
    ASSERT_TRUE(inf);
    corrigeDigito(inf);
    EscritorSecoes escritor = escritorMDFe();
    const QString comBranco = escritor.escrever(inf);
    ASSERT_TRUE(comBranco.contains(QStringLiteral("\nIE_rodo_31=\n"))) << comBranco.toStdString();
    ASSERT_TRUE(comBranco.contains(QStringLiteral("\nIE_rodo_40=\n"))) << comBranco.toStdString();
    // The owners' IE blank, as the console writes a blank; and absent, as it writes a column without a value.
    QString semCampo = comBranco;
    semCampo.remove(QStringLiteral("IE_rodo_31=\n")).remove(QStringLiteral("IE_rodo_40=\n"));
    const Certificate certificado = Certificate::load(pki.clientPkcs12, test::kSenhaPki);
    for (const auto &[titulo, tx2] : {std::pair{"blank", comBranco}, std::pair{"absent", semCampo}}) {
        SCOPED_TRACE(titulo);
        QByteArray xml;
        try {
            xml = ConverterTx2MDFe(tx2).xml;
        } catch (const ConversaoTx2Error &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        Doc volta = ler(xml);
        ASSERT_TRUE(volta);
        for (const char *veiculo : {"veicTracao", "veicReboque"}) {
            SCOPED_TRACE(veiculo);
            xmlNodePtr prop = procurar(procurar(xmlDocGetRootElement(volta.get()), veiculo), "prop");
            ASSERT_TRUE(prop);
            std::vector<std::string> nomes;
            for (xmlNodePtr f : filhos(prop))
                nomes.push_back(nome(f));
            // CPF or CNPJ, RNTRC, xNome, IE, UF, tpProp: the IE empty before the UF.
            ASSERT_EQ(nomes.size(), 6u);
            EXPECT_EQ(nomes[3], "IE");
            EXPECT_EQ(nomes[4], "UF");
            EXPECT_EQ(texto(filhos(prop)[3]), "");
        }
        const std::vector<QByteArray> assinadas = AssinarLote(xml, "infMDFe", certificado);
        ASSERT_EQ(assinadas.size(), 1u);
        EXPECT_EQ(test::xmllintErrors(*folder, assinadas[0], "mdfe_v3.00/mdfe_v3.00.xsd").toStdString(), "");
        EXPECT_TRUE(test::xmlsec1Verifica(*folder, assinadas[0], pki.caPem, "infMDFe", "http://www.portalfiscal.inf.br/mdfe"));
    }
}

} // namespace tx2_corpus_test
