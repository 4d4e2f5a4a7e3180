// The TX2 dictionaries against the elements of the national layouts, as scripts/tx2_campos_esquema.py read them
// from the schemas (platform/fiscal/esquemas): every row of a dictionary names an element the layout has, the tax
// groups list their children in the layout's order, and what the layout has that the TX2 does not take yet is the
// list kept beside the table (a field added to a dictionary leaves that list).

#include "platform/fiscal/Tx2CTeCampos.h"
#include "platform/fiscal/Tx2MDFeCampos.h"
#include "platform/fiscal/Tx2NFeCampos.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tx2_esquema_test {

using namespace korva::fiscal::internal;

struct Elemento
{
    std::string caminho;
    bool atributo;
};

// The table's paths, in the layout's order.
std::vector<std::string> tabela(const char *nome)
{
    QFile f(QStringLiteral(KORVA_FISCAL_ESQUEMAS "/") + QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    std::vector<std::string> out;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty() && !l.startsWith('#'))
            out.push_back((l.contains('\t') ? l.left(l.indexOf('\t')) : l).toStdString());
    return out;
}

std::set<std::string> lista(const char *nome)
{
    const std::vector<std::string> t = tabela(nome);
    return {t.begin(), t.end()};
}

// Whether a dictionary path ("*" for any one segment) names the schema's path.
bool casa(const std::string &padrao, const std::string &caminho)
{
    size_t a = 0, b = 0;
    while (a <= padrao.size() && b <= caminho.size()) {
        const size_t fa = std::min(padrao.find('/', a), padrao.size());
        const size_t fb = std::min(caminho.find('/', b), caminho.size());
        const std::string sa = padrao.substr(a, fa - a), sb = caminho.substr(b, fb - b);
        if (sa != "*" && sa != sb)
            return false;
        if (fa == padrao.size() || fb == caminho.size())
            return fa == padrao.size() && fb == caminho.size();
        a = fa + 1;
        b = fb + 1;
    }
    return false;
}

std::string junta(const std::string &a, const std::string &b)
{
    return a.empty() ? b : b.empty() ? a : a + "/" + b;
}

// The NF-e dictionary's rows of layout 4.00 as paths below infNFe.
std::vector<std::pair<std::string, std::string>> caminhosNFe()
{
    std::map<std::string, std::string> parte;
    for (int i = 0; i < kQuantidadeCamposNFe; ++i)
        if (!*kCamposNFe[i].campo && (kCamposNFe[i].leiautes & L400))
            parte[kCamposNFe[i].contexto] = kCamposNFe[i].caminho;
    auto dentro = [](const std::string &p) -> std::string {
        return p == "ADI" ? "DI" : p == "EXPORTIND" ? "DETEXPORT" : (p == "DI" || p == "I05G" || p == "DETEXPORT" || p == "LA18") ? "ITEM" : "";
    };
    std::function<std::string(const std::string &)> base = [&](const std::string &ctx) -> std::string {
        return ctx.empty() ? std::string() : junta(base(dentro(ctx)), parte[ctx]);
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < kQuantidadeCamposNFe; ++i) {
        const CampoTx2 &c = kCamposNFe[i];
        if (!*c.campo || !(c.leiautes & L400))
            continue;
        const std::string caminho = c.caminho;
        out.emplace_back(c.campo, caminho[0] == '/' ? caminho.substr(1) : junta(base(c.contexto), caminho));
    }
    return out;
}

// Every row (field id -> path, "*" for any one segment) names an element of the layout's table, and the elements no
// row fills are the ones listed in `listaDaLacuna`: a new gap fails, and so does a listed one a row now fills.
void conferirLacuna(const std::vector<std::string> &esquema, const std::vector<std::pair<std::string, std::string>> &linhas,
                    const char *listaDaLacuna)
{
    SCOPED_TRACE(listaDaLacuna);
    std::set<std::string> cobertos;
    for (const auto &[campo, padrao] : linhas) {
        bool achou = false;
        for (const std::string &p : esquema)
            if (casa(padrao, p)) {
                achou = true;
                cobertos.insert(p);
            }
        EXPECT_TRUE(achou) << campo << " -> " << padrao;
    }
    std::set<std::string> faltam;
    for (const std::string &p : esquema)
        if (!cobertos.count(p))
            faltam.insert(p);
    const std::set<std::string> listados = lista(listaDaLacuna);
    std::vector<std::string> novos, jaTomados;
    std::set_difference(faltam.begin(), faltam.end(), listados.begin(), listados.end(), std::back_inserter(novos));
    std::set_difference(listados.begin(), listados.end(), faltam.begin(), faltam.end(), std::back_inserter(jaTomados));
    EXPECT_EQ(novos, std::vector<std::string>()) << "elements of the layout without a field id, not listed";
    EXPECT_EQ(jaTomados, std::vector<std::string>()) << "listed as missing, but the dictionary takes them";
}

TEST(Tx2Esquema, EveryNFeRowNamesAnElementOfTheLayoutAndTheGapIsTheListedOne)
{
    conferirLacuna(tabela("nfe_v4.00.campos"), caminhosNFe(), "nfe_v4.00.fora-do-tx2");
}

// Each tax group of layout 4.00 lists the children the layout gives it, in its order (the order they are written in).
TEST(Tx2Esquema, TheTaxGroupsChildrenAreTheLayoutsInItsOrder)
{
    const std::vector<std::string> esquema = tabela("nfe_v4.00.campos");
    for (int i = 0; i < kQuantidadeGruposTributo; ++i) {
        const GrupoTributo &g = kGruposTributo[i];
        if (!(g.leiautes & L400))
            continue;
        SCOPED_TRACE(g.grupo);
        const std::string nome = g.grupo;
        const std::string tributo = nome.rfind("ICMS", 0) == 0 ? "ICMS" : nome.rfind("IPI", 0) == 0 ? "IPI" : nome.rfind("PIS", 0) == 0 ? "PIS" : "COFINS";
        const std::string prefixo = "det/imposto/" + tributo + "/" + nome + "/";
        std::vector<std::string> doEsquema;
        for (const std::string &p : esquema)
            if (p.rfind(prefixo, 0) == 0 && p.find('/', prefixo.size()) == std::string::npos)
                doEsquema.push_back(p.substr(prefixo.size()));
        std::vector<std::string> doDicionario;
        const QStringList f = QString::fromUtf8(g.filhos).split(QLatin1Char(' '));
        for (const QString &x : f)
            doDicionario.push_back(x.toStdString());
        // The dictionary may leave out what it has no field for, never reorder.
        size_t j = 0;
        for (const std::string &x : doDicionario) {
            while (j < doEsquema.size() && doEsquema[j] != x)
                ++j;
            EXPECT_LT(j, doEsquema.size()) << x << " out of the layout's order or not in the group";
        }
    }
}

// A document's table with its road modal's in the place of the modal's open group.
std::vector<std::string> comModalRodoviario(const char *documento, const char *modal)
{
    std::vector<std::string> out;
    for (const std::string &p : tabela(documento))
        if (p.size() < 2 || p.compare(p.size() - 2, 2, "/*") != 0)
            out.push_back(p);
    for (const std::string &p : tabela(modal))
        out.push_back(p);
    return out;
}

// The CT-e and MDF-e dictionaries' rows of the layouts in force (the road modal's group included) name elements of
// their schemas, and what the layouts have that the dictionaries do not take is the listed gap.
TEST(Tx2Esquema, EveryCTeAndMDFeRowNamesAnElementOfTheLayoutAndTheGapIsTheListedOne)
{
    {
        std::map<std::string, const SecaoTx2CTe *> secoes;
        for (int i = 0; i < kQuantidadeSecoesCTe; ++i)
            secoes[kSecoesCTe[i].abertura] = &kSecoesCTe[i];
        auto base = [&](const char *abertura) {
            const SecaoTx2CTe *s = secoes.at(abertura);
            return *s->dentroDe ? junta(secoes.at(s->dentroDe)->caminho, s->caminho) : std::string(s->caminho);
        };
        std::vector<std::pair<std::string, std::string>> linhas;
        for (int i = 0; i < kQuantidadeCamposCTe; ++i) {
            const CampoTx2CTe &c = kCamposCTe[i];
            if (c.leiautes & C400)
                linhas.emplace_back(c.campo, junta(base(c.secao), c.caminho));
        }
        conferirLacuna(comModalRodoviario("cte_v4.00.campos", "cte_v4.00_rodo.campos"), linhas, "cte_v4.00.fora-do-tx2");
    }
    {
        std::map<std::string, const CampoMDFe *> secoes;
        for (int i = 0; i < kQuantidadeCamposMDFe; ++i)
            if (!kCamposMDFe[i].campo)
                secoes[kCamposMDFe[i].secao] = &kCamposMDFe[i];
        std::function<std::string(const std::string &)> base = [&](const std::string &secao) -> std::string {
            if (secao.empty())
                return {};
            const CampoMDFe *s = secoes.at(secao);
            return junta(s->pai ? base(s->pai) : std::string(), s->caminho);
        };
        std::vector<std::pair<std::string, std::string>> linhas;
        for (int i = 0; i < kQuantidadeCamposMDFe; ++i) {
            const CampoMDFe &c = kCamposMDFe[i];
            if (c.campo)
                linhas.emplace_back(c.campo, junta(base(c.secao), c.caminho));
        }
        conferirLacuna(comModalRodoviario("mdfe_v3.00.campos", "mdfe_v3.00_rodo.campos"), linhas, "mdfe_v3.00.fora-do-tx2");
    }
}

} // namespace tx2_esquema_test
