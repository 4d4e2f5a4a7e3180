#include "platform/fiscal/Tx2CTe.h"

#include "platform/fiscal/EsquemaNacional.h"
#include "platform/fiscal/Tx2Arvore.h"
#include "platform/fiscal/Tx2CTeCampos.h"
#include "platform/fiscal/Tx2Comum.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korva::fiscal {

using namespace internal;

namespace {

std::vector<std::string> segmentosDe(std::string_view caminho)
{
    std::vector<std::string> out;
    while (!caminho.empty()) {
        const size_t barra = caminho.find('/');
        out.emplace_back(caminho.substr(0, barra));
        if (barra == std::string_view::npos)
            break;
        caminho.remove_prefix(barra + 1);
    }
    return out;
}

// The dictionary, indexed once.
struct DicionarioCTe
{
    std::unordered_map<std::string, const SecaoTx2CTe *> porAbertura;   // literal opening line
    std::unordered_map<std::string, const SecaoTx2CTe *> porFechamento; // literal closing line
    std::unordered_map<std::string, const CampoTx2CTe *> porCampo;      // opening line + '|' + FIELD
    std::unordered_map<std::string, const SecaoTx2CTe *> secaoDoCampo;  // FIELD -> a section that knows it
    std::unordered_map<std::string, int> ordem;                         // element path below infCte -> rank
    std::unordered_map<std::string, Tipo> tipos;                        // element name -> what it accepts

    static const DicionarioCTe &instancia()
    {
        static const DicionarioCTe d;
        return d;
    }

    DicionarioCTe()
    {
        for (int i = 0; i < kQuantidadeSecoesCTe; ++i) {
            porAbertura.emplace(kSecoesCTe[i].abertura, &kSecoesCTe[i]);
            porFechamento.emplace(kSecoesCTe[i].fechamento, &kSecoesCTe[i]);
        }
        for (int i = 0; i < kQuantidadeCamposCTe; ++i) {
            const CampoTx2CTe &c = kCamposCTe[i];
            const std::string campo = upper(c.campo);
            porCampo.emplace(std::string(c.secao) + '|' + campo, &c);
            secaoDoCampo.emplace(campo, porAbertura.at(c.secao));
        }
        for (int i = 0; i < kQuantidadeOrdemCTe; ++i)
            ordem.emplace(kOrdemCTe[i], i);
        for (int i = 0; i < kQuantidadeTiposCTe; ++i)
            tipos.emplace(kTiposCTe[i].elemento, lerTipo(kTiposCTe[i].tipo));
    }
};

class ConversorCTe
{
public:
    explicit ConversorCTe(const DicionarioCTe &d) : m_d(d) {}

    CTeConvertido converter(const QString &tx2)
    {
        const QByteArray bytes = tx2.toUtf8();
        const std::vector<LinhaTx2> linhas = linhasTx2(std::string_view(bytes.constData(), size_t(bytes.size())));
        // A CT-e whose checks failed reaches the component as the "Formato=tx2" line alone.
        if (std::none_of(linhas.begin(), linhas.end(), [](const LinhaTx2 &l) { return l.texto == "incluirCTe"; }))
            throw ConversaoTx2Error(QStringLiteral("O TX2 não tem nenhum CT-e (incluirCTe ... salvarCTe)."));
        identificar(linhas);
        m_arvore.limpar();
        m_arvore[0].nome = "infCte";
        m_arvore[0].atributos = {{"versao", m_versao}, {"Id", "CTe" + m_chave.toStdString()}};
        bool formato = false;
        bool principal = false;
        std::vector<Quadro> pilha;
        for (const auto &[linha, n] : linhas) {
            const auto abre = m_d.porAbertura.find(std::string(linha));
            const auto fecha = m_d.porFechamento.find(std::string(linha));
            if (pilha.empty()) {
                if (abre != m_d.porAbertura.end() && !*abre->second->dentroDe) {
                    const bool ehPrincipal = std::string_view(abre->second->caminho).empty();
                    if (ehPrincipal && principal)
                        falhar(n, QStringLiteral("o TX2 tem mais de um CT-e (um segundo \"incluirCTe\")."));
                    if (!ehPrincipal && !principal)
                        falhar(n, QStringLiteral("a seção \"%1\" vem antes de \"incluirCTe\".").arg(texto(linha)));
                    principal = true;
                    pilha.push_back({abre->second, ehPrincipal ? 0 : -1, std::string(abre->second->caminho), n});
                    continue;
                }
                if (abre != m_d.porAbertura.end() || fecha != m_d.porFechamento.end())
                    falhar(n, QStringLiteral("\"%1\" fora da seção a que pertence.").arg(texto(linha)));
                const size_t eq = linha.find('=');
                if (eq != std::string_view::npos && upper(linha.substr(0, eq)) == "FORMATO") {
                    if (upper(linha.substr(eq + 1)) != "TX2")
                        falhar(n, QStringLiteral("formato \"%1\" não suportado (Formato=tx2).").arg(texto(linha.substr(eq + 1))));
                    formato = true;
                    continue;
                }
                falhar(n, eq == std::string_view::npos ? QStringLiteral("linha \"%1\" não reconhecida.").arg(texto(linha))
                                                       : QStringLiteral("campo \"%1\" fora de uma seção.").arg(texto(linha.substr(0, eq))));
            }
            Quadro &topo = pilha.back();
            if (fecha != m_d.porFechamento.end() && fecha->second == topo.secao) {
                pilha.pop_back();
                continue;
            }
            if (abre != m_d.porAbertura.end() && std::string_view(abre->second->dentroDe) == topo.secao->abertura) {
                pilha.push_back({abre->second, -1, topo.caminho + '/' + abre->second->caminho, n});
                continue;
            }
            if (abre != m_d.porAbertura.end() || fecha != m_d.porFechamento.end())
                falhar(n, QStringLiteral("\"%1\" dentro da seção \"%2\", que não foi fechada.").arg(texto(linha), QLatin1String(topo.secao->abertura)));
            const size_t eq = linha.find('=');
            if (eq == std::string_view::npos)
                falhar(n, QStringLiteral("linha \"%1\" não reconhecida.").arg(texto(linha)));
            campo(pilha, linha.substr(0, eq), linha.substr(eq + 1), n);
        }
        if (!pilha.empty())
            falhar(pilha.back().linha, QStringLiteral("seção \"%1\" aberta e não fechada.").arg(QLatin1String(pilha.back().secao->abertura)));
        if (!formato)
            falhar(1, QStringLiteral("falta a linha \"Formato=tx2\"."));
        completar();
        std::string out = "<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\">";
        m_arvore.serializar(0, out);
        out += "</CTe>";
        return {m_chave, QString::fromStdString(m_versao), QByteArray(out.data(), qsizetype(out.size()))};
    }

private:
    struct Quadro
    {
        const SecaoTx2CTe *secao;
        int elemento;        // -1 until the section's first value
        std::string caminho; // of the section's element below infCte
        int linha;
    };

    static QString texto(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

    [[noreturn]] void falhar(int linha, const QString &motivo) const
    {
        const QString doc = m_chave.isEmpty() ? QStringLiteral("CT-e") : QStringLiteral("CT-e %1").arg(m_chave);
        throw ConversaoTx2Error(QStringLiteral("Erro no TX2 (%1), linha %2: %3").arg(doc).arg(linha).arg(motivo));
    }

    // The layout and the key first: what the other fields may be depends on them.
    void identificar(const std::vector<LinhaTx2> &linhas)
    {
        int primeira = linhas.empty() ? 1 : linhas.front().numero;
        bool temVersao = false;
        for (const auto &[linha, n] : linhas) {
            const size_t eq = linha.find('=');
            if (eq == std::string_view::npos)
                continue;
            const std::string nome = upper(linha.substr(0, eq));
            const std::string_view valor = linha.substr(eq + 1);
            if (nome == "ID_3" && m_chave.isEmpty()) {
                if (valor.size() != 47 || valor.substr(0, 3) != "CTe" || !aceita(lerTipo("K"), valor.substr(3)))
                    falhar(n, QStringLiteral("o campo id_3 deve ser \"CTe\" seguido da chave de acesso de 44 caracteres; veio \"%1\".").arg(texto(valor)));
                if (const QString erro = erroDigitoChave(valor.substr(3), "id_3"); !erro.isEmpty())
                    falhar(n, erro + QLatin1Char('.'));
                m_chave = texto(valor.substr(3));
            } else if (nome == "VERSAO_2" && !temVersao) {
                temVersao = true;
                m_versao = std::string(valor);
                if (m_versao != "4.00" && m_versao != "3.00")
                    falhar(n, QStringLiteral("versão do leiaute \"%1\" não suportada (4.00 ou 3.00).").arg(texto(valor)));
            }
        }
        if (m_chave.isEmpty())
            falhar(primeira, QStringLiteral("o CT-e não tem o campo id_3 (chave de acesso)."));
        if (!temVersao)
            falhar(primeira, QStringLiteral("o CT-e não tem o campo versao_2 (versão do leiaute)."));
        m_v400 = m_versao == "4.00";
    }

    int rank(const std::string &caminho, int n) const
    {
        const auto it = m_d.ordem.find(caminho);
        if (it == m_d.ordem.end())
            falhar(n, QStringLiteral("elemento %1 sem lugar no leiaute.").arg(QString::fromStdString(caminho)));
        return it->second;
    }

    // The section's element, made at its first value: every segment of its path but the last reused.
    int elementoDa(std::vector<Quadro> &pilha, size_t i, int n)
    {
        Quadro &q = pilha[i];
        if (q.elemento >= 0)
            return q.elemento;
        int e = i == 0 ? 0 : elementoDa(pilha, i - 1, n);
        const std::string base = i == 0 ? std::string() : pilha[i - 1].caminho;
        const std::vector<std::string> segmentos = segmentosDe(q.secao->caminho);
        std::string caminho = base;
        for (size_t s = 0; s < segmentos.size(); ++s) {
            caminho += (caminho.empty() ? "" : "/") + segmentos[s];
            e = s + 1 < segmentos.size() ? m_arvore.obter(e, segmentos[s], rank(caminho, n)) : m_arvore.novo(e, segmentos[s], rank(caminho, n));
        }
        q.elemento = e;
        return e;
    }

    void campo(std::vector<Quadro> &pilha, std::string_view nome, std::string_view valor, int n)
    {
        const Quadro &q = pilha.back();
        const std::string nomeU = upper(nome);
        const auto it = m_d.porCampo.find(std::string(q.secao->abertura) + '|' + nomeU);
        if (it == m_d.porCampo.end()) {
            const auto outra = m_d.secaoDoCampo.find(nomeU);
            if (outra != m_d.secaoDoCampo.end())
                falhar(n, QStringLiteral("o campo %1 está fora da sua seção (%2).").arg(texto(nome), QLatin1String(outra->second->abertura)));
            falhar(n, QStringLiteral("campo desconhecido \"%1\".").arg(texto(nome)));
        }
        const CampoTx2CTe &c = *it->second;
        if (valor.empty())
            return;
        if (!(c.leiautes & (m_v400 ? C400 : C300))) {
            // Written by the console, but without a place in this layout.
            if (c.leiautes & (m_v400 ? I400 : I300))
                return;
            falhar(n, QStringLiteral("o campo %1 não existe no leiaute %2.").arg(texto(nome), QString::fromStdString(m_versao)));
        }
        if (nomeU == "VERSAO_2" || nomeU == "ID_3")
            return; // the root's attributes, set from the first ones
        int e = elementoDa(pilha, pilha.size() - 1, n);
        const std::vector<std::string> segmentos = segmentosDe(c.caminho);
        std::string caminho = pilha.back().caminho;
        for (size_t s = 0; s + 1 < segmentos.size(); ++s) {
            caminho += (caminho.empty() ? "" : "/") + segmentos[s];
            e = m_arvore.obter(e, segmentos[s], rank(caminho, n));
        }
        const std::string &folha = segmentos.back();
        if (const auto t = m_d.tipos.find(folha); t != m_d.tipos.end() && !aceita(t->second, valor))
            falhar(n, QStringLiteral("o valor \"%1\" do campo %2 não é aceito pelo leiaute: %3.")
                          .arg(texto(valor), texto(nome), descricaoTipo(t->second)));
        if (folha[0] == '@') {
            for (const auto &a : m_arvore[e].atributos)
                if (a.first == folha.substr(1))
                    falhar(n, QStringLiteral("o campo %1 repete um valor da seção.").arg(texto(nome)));
            m_arvore[e].atributos.emplace_back(folha.substr(1), std::string(valor));
            return;
        }
        caminho += (caminho.empty() ? "" : "/") + folha;
        if (m_arvore.filho(e, folha) >= 0)
            falhar(n, QStringLiteral("o campo %1 repete um valor da seção.").arg(texto(nome)));
        m_arvore[m_arvore.novo(e, folha, rank(caminho, n))].texto = std::string(valor);
    }

    // What the layout requires that the text leaves implicit, and the groups it cannot do without.
    void completar()
    {
        const int imp = m_arvore.filho(0, "imp");
        const int icms = imp < 0 ? -1 : m_arvore.filho(imp, "ICMS");
        if (icms >= 0 && m_arvore[icms].filhos.size() > 1)
            falhar(1, QStringLiteral("o CT-e tem mais de um grupo de ICMS (um só CST)."));
        // The simplified regime's group carries its fixed CST.
        if (const int sn = icms < 0 ? -1 : m_arvore.filho(icms, "ICMSSN"); sn >= 0 && m_arvore.filho(sn, "CST") < 0)
            m_arvore[m_arvore.novo(sn, "CST", rank("imp/ICMS/ICMSSN/CST", 1))].texto = "90";
        // A complemented key given twice (the main row and its own section) is one complement.
        std::vector<std::string> chaves;
        std::vector<int> &filhos = m_arvore[0].filhos;
        filhos.erase(std::remove_if(filhos.begin(), filhos.end(),
                                    [&](int f) {
                                        if (m_arvore[f].nome != "infCteComp")
                                            return false;
                                        const int ch = m_arvore.filho(f, "chCTe");
                                        const std::string chave = ch < 0 ? std::string() : m_arvore[ch].texto;
                                        if (std::find(chaves.begin(), chaves.end(), chave) != chaves.end())
                                            return true;
                                        chaves.push_back(chave);
                                        return false;
                                    }),
                     filhos.end());
        static const struct
        {
            const char *elemento;
            const char *nome;
        } kGrupos[] = {{"ide", "identificação (ide)"}, {"emit", "emitente (emit)"}, {"vPrest", "valores da prestação (vPrest)"}, {"imp", "impostos (imp)"}};
        for (const auto &g : kGrupos)
            if (m_arvore.filho(0, g.elemento) < 0)
                falhar(1, QStringLiteral("falta o grupo obrigatório %1.").arg(QString::fromUtf8(g.nome)));
        if (icms < 0)
            falhar(1, QStringLiteral("falta o grupo do ICMS (o CST da prestação)."));
        modal();
    }

    // The TX2 carries the groups of the road modal only: a CT-e of another modal would be signed with an empty
    // infModal, which the authority refuses.
    void modal() const
    {
        const int ide = m_arvore.filho(0, "ide");
        // The TX2 makes the CTe of model 57; the CT-e OS (67) and the simplified CT-e are other documents.
        const int mod = ide < 0 ? -1 : m_arvore.filho(ide, "mod");
        if (mod >= 0 && m_arvore[mod].texto != "57")
            falhar(1, QStringLiteral("o modelo \"%1\" (mod_10) não é o do CT-e (57): o CT-e OS (67) não é gerado pelo TX2 do CT-e.")
                          .arg(QString::fromStdString(m_arvore[mod].texto)));
        const int m = ide < 0 ? -1 : m_arvore.filho(ide, "modal");
        const std::string codigo = m < 0 ? std::string() : m_arvore[m].texto;
        if (codigo.empty() || codigo == "01")
            return;
        static const struct
        {
            const char *codigo;
            const char *nome;
        } kModais[] = {{"02", "aéreo"}, {"03", "aquaviário"}, {"04", "ferroviário"}, {"05", "dutoviário"}, {"06", "multimodal"}};
        for (const auto &k : kModais)
            if (codigo == k.codigo)
                falhar(1, QStringLiteral("o CT-e do modal %1 (modal_25=%2) não pode ser gerado pelo TX2: só o modal rodoviário (01) tem "
                                         "os seus grupos no TX2.")
                              .arg(QString::fromUtf8(k.nome), QString::fromStdString(codigo)));
        falhar(1, QStringLiteral("modal \"%1\" desconhecido (modal_25: 01 a 06).").arg(QString::fromStdString(codigo)));
    }

    const DicionarioCTe &m_d;
    Arvore m_arvore;
    QString m_chave;
    std::string m_versao = "4.00";
    bool m_v400 = true;
};

} // namespace

CTeConvertido ConverterTx2CTe(const QString &tx2, const QString &pastaEsquemas)
{
    ConversorCTe c(DicionarioCTe::instancia());
    CTeConvertido cte = c.converter(tx2);
    if (cte.versao == QLatin1String("4.00"))
        conferirEsquemaNacional(cte.xml, DocumentoEsquema::CTe, pastaEsquemas, QStringLiteral("CT-e %1").arg(cte.chave));
    return cte;
}

} // namespace korva::fiscal
