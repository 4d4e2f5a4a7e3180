/*
 * Turns the TX2 text of one manifest into the XML of its MDFe element. A dictionary indexed once
 * from the field table says where each section and field goes. The converter reads the access key
 * ahead of everything else, then walks the lines with a stack of open sections and writes the
 * accepted values into an element tree. After the last line the tree gets the owners' empty
 * registrations, is checked for its mandatory groups and is serialised, in that order. The first
 * error ends the conversion with an exception, so no partial manifest comes out.
 */
#include "platform/fiscal/Tx2MDFe.h"

#include "platform/fiscal/EsquemaNacional.h"
#include "platform/fiscal/Tx2Arvore.h"
#include "platform/fiscal/Tx2Comum.h"
#include "platform/fiscal/Tx2MDFeCampos.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace korva::fiscal {

using namespace internal;

namespace {

// A row of the dictionary made ready.
struct LinhaMDFe
{
    const CampoMDFe *campo;
    // The row's position in kCamposMDFe. The tree receives it with each element it makes, which is
    // how the order of the table becomes the order of the XML.
    int rank;
    std::vector<std::string> segmentos; // the last may be "@attr"; none: the section's element itself
    Tipo tipo;
};

// Names are stored in upper case, so a lookup must pass its name through upper() or use an
// upper-case literal.
struct DicionarioMDFe
{
    std::vector<LinhaMDFe> linhas;
    std::unordered_map<std::string, int> secoes;                  // SECTION -> its row
    std::unordered_map<std::string, int> campos;                  // SECTION|FIELD -> its row
    // Serves error messages: it lets a misplaced field be reported with the section it belongs to.
    std::unordered_map<std::string, std::string> secaoDoCampo;    // FIELD -> the section that has it
    std::unordered_set<std::string> foraDoLeiaute;
    std::unordered_set<std::string> secoesForaDoLeiaute;

    static const DicionarioMDFe &instancia()
    {
        // A local static is built on the first call, once even when several threads arrive
        // together, and it is not changed afterwards. Pointers to its rows therefore stay valid
        // for the converters.
        static const DicionarioMDFe d;
        return d;
    }

    DicionarioMDFe()
    {
        linhas.reserve(size_t(kQuantidadeCamposMDFe));
        // Section rows and field rows are both kept in `linhas`, so the position of a row there
        // equals its index in the table. The maps store that index and would point at the wrong
        // row if a row were skipped.
        for (int i = 0; i < kQuantidadeCamposMDFe; ++i) {
            const CampoMDFe &c = kCamposMDFe[i];
            LinhaMDFe l{&c, i, {}, lerTipo(c.tipo)};
            std::string_view path(c.caminho);
            // Cuts the path at its slashes: "a/b/@c" gives "a", "b" and "@c". An empty path gives
            // no segment, which colocar takes as the text of the section's own element.
            while (!path.empty()) {
                const size_t slash = path.find('/');
                l.segmentos.emplace_back(path.substr(0, slash));
                if (slash == std::string_view::npos)
                    break;
                path.remove_prefix(slash + 1);
            }
            linhas.push_back(std::move(l));
            const std::string secao = upper(c.secao);
            // A null `campo` marks a section row. The loop must move on here, since the lines
            // below read `campo` as a string.
            if (!c.campo) {
                secoes.emplace(secao, i);
                continue;
            }
            const std::string campo = upper(c.campo);
            // The key joins both names, as in "RODO|IE_RODO_31". Fields of the header have an
            // empty section, so their key starts with the bar.
            campos.emplace(secao + '|' + campo, i);
            // emplace keeps the first entry, so a field name used in several sections is reported
            // with the first of them in the table.
            secaoDoCampo.emplace(campo, secao);
        }
        for (int i = 0; i < kQuantidadeCamposForaDoLeiauteMDFe; ++i)
            foraDoLeiaute.insert(upper(kCamposForaDoLeiauteMDFe[i]));
        for (int i = 0; i < kQuantidadeSecoesForaDoLeiauteMDFe; ++i)
            secoesForaDoLeiaute.insert(upper(kSecoesForaDoLeiauteMDFe[i]));
    }
};

constexpr const char kCabecalho[] = "ENVIMDFE";

// Holds the state of one conversion. The key, the header flag and the last elements made are not
// reset by converter(), so each text needs a new object.
class ConversorMDFe
{
public:
    explicit ConversorMDFe(const DicionarioMDFe &d) : m_d(d) {}

    MDFeConvertido converter(const QString &tx2)
    {
        // The lines are views of text, not copies, so this buffer has to live until the last line
        // has been handled.
        const QByteArray bytes = tx2.toUtf8();
        const std::string_view texto(bytes.constData(), size_t(bytes.size()));
        // Element 0 is the root of the tree. Header fields and sections without a parent hang from
        // it.
        m_arvore.limpar();
        m_arvore[0].nome = "infMDFe";
        // The open sections, innermost last; the header is a section of its own.
        std::vector<Quadro> pilha;
        bool cabecalho = false;
        std::string versao;
        int numero = 0;
        int total = 0;
        const std::vector<LinhaTx2> linhas = linhasTx2(texto, &total);
        lerChave(linhas);
        for (const LinhaTx2 &lida : linhas) {
            const std::string_view linha = lida.texto;
            numero = lida.numero;
            // Without an equals sign substr takes the whole line, so for an opening or closing
            // line `nomeU` is the complete line in upper case.
            const size_t eq = linha.find('=');
            const std::string nomeU = upper(linha.substr(0, eq));
            if (eq == std::string_view::npos && (nomeU.rfind("INCLUIR", 0) == 0 || nomeU.rfind("SALVAR", 0) == 0)) {
                const bool abre = nomeU[0] == 'I';
                // Removes the verb: "INCLUIRRODO" loses 7 letters and "SALVARRODO" 6, and both
                // leave "RODO".
                const std::string secao = nomeU.substr(abre ? 7 : 6);
                if (secao == kCabecalho) {
                    if (abre && (cabecalho || m_cabecalhoLido || !pilha.empty()))
                        falhar(numero, QStringLiteral("incluirenviMDFe repetido ou dentro de outra seção."));
                    if (!abre && !cabecalho)
                        falhar(numero, QStringLiteral("salvarenviMDFe sem incluirenviMDFe."));
                    cabecalho = abre;
                    // Set as soon as the header opens. Sections still have to wait for its end,
                    // because the `cabecalho` test below refuses them while it is open.
                    m_cabecalhoLido = true;
                    continue;
                }
                if (cabecalho)
                    falhar(numero, QStringLiteral("a seção %1 não pode ser aberta antes de salvarenviMDFe.").arg(texto8(linha)));
                // Tested before the search among the known sections, so that a group dropped from
                // the layout gets its own message instead of being called unknown.
                if (m_d.secoesForaDoLeiaute.count(secao))
                    falhar(numero, QStringLiteral("o leiaute 3.00 do MDF-e não tem o grupo %1 (documentos em papel): linha \"%2\".")
                                       .arg(QString::fromStdString(secao), texto8(linha)));
                const auto it = m_d.secoes.find(secao);
                if (it == m_d.secoes.end())
                    falhar(numero, QStringLiteral("seção desconhecida \"%1\".").arg(texto8(linha)));
                if (!abre) {
                    // Only the innermost section can be closed, so sections must end in the
                    // reverse of the order in which they were opened.
                    if (pilha.empty() || pilha.back().secao != secao)
                        falhar(numero, QStringLiteral("\"%1\" sem a seção aberta.").arg(texto8(linha)));
                    pilha.pop_back();
                    continue;
                }
                if (!m_cabecalhoLido)
                    falhar(numero, QStringLiteral("a seção %1 vem antes do cabeçalho (incluirenviMDFe).").arg(texto8(linha)));
                // abrirSecao runs before the new frame is pushed, so the stack it sees holds just
                // the enclosing sections. The line number is kept to report a section left open at
                // the place where it started.
                pilha.push_back({secao, abrirSecao(m_d.linhas[size_t(it->second)], pilha, numero), numero});
                continue;
            }
            if (eq == std::string_view::npos)
                falhar(numero, QStringLiteral("linha \"%1\" não reconhecida.").arg(texto8(linha)));
            // The value starts after the first equals sign; further ones belong to the value.
            const std::string_view valor = linha.substr(eq + 1);
            if (pilha.empty() && !cabecalho) {
                // Outside the sections: only the text's format.
                if (nomeU == "FORMATO" && iequals(valor, "tx2"))
                    continue;
                falhar(numero, QStringLiteral("linha \"%1\" fora de uma seção.").arg(texto8(linha)));
            }
            // The batch number goes into the result and not into the tree, so it is checked here
            // instead of through the dictionary.
            if (cabecalho && nomeU == "IDLOTE") {
                if (!digits(valor) || valor.empty() || valor.size() > 15)
                    falhar(numero, QStringLiteral("o número do lote (idLote) deve ter de 1 a 15 dígitos; veio \"%1\".").arg(texto8(valor)));
                m_idLote = texto8(valor);
                continue;
            }
            // This header line is checked and then dropped. The version attribute of the root
            // comes from a numbered field of the dictionary, which obrigatorios looks for
            // separately.
            if (cabecalho && nomeU == "VERSAO") {
                versao = std::string(valor);
                if (versao != "3.00")
                    falhar(numero, QStringLiteral("versão do leiaute \"%1\" não suportada (3.00).").arg(texto8(valor)));
                continue;
            }
            const std::string secao = cabecalho ? std::string() : pilha.back().secao;
            // A null row means that a blank value is to be left out; every refusal throws inside
            // the call.
            const LinhaMDFe *l = linhaDoCampo(secao, nomeU, linha.substr(0, eq), valor, numero);
            if (l)
                colocar(cabecalho ? 0 : pilha.back().elemento, *l, valor, numero);
        }
        // A header left open has no closing line to name, so the error points to the last line of
        // the text.
        numero = total;
        if (cabecalho)
            falhar(numero, QStringLiteral("cabeçalho sem salvarenviMDFe."));
        if (!pilha.empty())
            falhar(pilha.back().linha, QStringLiteral("seção %1 aberta e não fechada.").arg(QString::fromStdString(pilha.back().secao)));
        if (!m_cabecalhoLido)
            throw ConversaoTx2Error(QStringLiteral("O TX2 não tem o cabeçalho do MDF-e (incluirenviMDFe ... salvarenviMDFe)."));
        // The registrations are added before the tree is serialised, since later changes would not
        // reach the XML.
        ieDosProprietarios();
        obrigatorios();
        std::string out;
        out.reserve(8192);
        out += "<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\">";
        m_arvore.serializar(0, out);
        out += "</MDFe>";
        return {m_chave, m_idLote, QByteArray(out.data(), qsizetype(out.size()))};
    }

private:
    // A section still open: its name in upper case, the index of its element in the tree and the
    // line that opened it.
    struct Quadro
    {
        std::string secao;
        int elemento;
        int linha;
    };

    static QString texto8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

    // Does not return, and callers rely on that: the code after a call uses iterators and values
    // the failed test has ruled out. While the key is still being read, the message says just
    // "MDF-e".
    [[noreturn]] void falhar(int linha, const QString &motivo) const
    {
        const QString doc = m_chave.isEmpty() ? QStringLiteral("MDF-e") : QStringLiteral("MDF-e %1").arg(m_chave);
        throw ConversaoTx2Error(QStringLiteral("Erro no TX2 (%1), linha %2: %3").arg(doc).arg(linha).arg(motivo));
    }

    // The key first, so that every message names the manifest.
    void lerChave(const std::vector<LinhaTx2> &linhas)
    {
        for (const LinhaTx2 &l : linhas) {
            const size_t eq = l.texto.find('=');
            if (eq == std::string_view::npos || !iequals(l.texto.substr(0, eq), "id_3"))
                continue;
            const std::string_view id = l.texto.substr(eq + 1);
            // The length is 4 letters plus 44 digits. The prefix is compared with case, unlike the
            // field's name, and the digit test starts at position 4, after it.
            if (id.size() != 48 || id.substr(0, 4) != "MDFe" || !digits(id, 4))
                falhar(l.numero, QStringLiteral("o campo id_3 deve ser \"MDFe\" seguido da chave de acesso de 44 dígitos; veio \"%1\".").arg(texto8(id)));
            // Comes after the test of the shape, because the check digit is computed on a key that
            // already has the right form.
            if (const QString erro = erroDigitoChave(id.substr(4), "id_3"); !erro.isEmpty())
                falhar(l.numero, erro + QLatin1Char('.'));
            m_chave = texto8(id.substr(4));
            return;
        }
        falhar(1, QStringLiteral("o manifesto não tem o campo id_3 (chave de acesso)."));
    }

    // The element of a section opened inside the sections of `pilha`.
    int abrirSecao(const LinhaMDFe &l, const std::vector<Quadro> &pilha, int n)
    {
        // The root, for a section whose row names no parent.
        int base = 0;
        if (const char *pai = l.campo->pai) {
            const std::string p = upper(pai);
            if (!pilha.empty() && pilha.back().secao == p) {
                base = pilha.back().elemento;
            } else if (pilha.empty() && p == "INFPAG" && m_ultimo.count(p)) {
                // The payment's components and instalments follow the payment: they belong to the one written last.
                base = m_ultimo.at(p);
            } else {
                falhar(n, QStringLiteral("a seção %1 deve vir dentro da seção %2.").arg(QLatin1String(l.campo->secao), QLatin1String(pai)));
            }
        } else if (!pilha.empty()) {
            falhar(n, QStringLiteral("a seção %1 não pode ser aberta dentro da seção %2.")
                          .arg(QLatin1String(l.campo->secao), QString::fromStdString(pilha.back().secao)));
        }
        // The intermediate elements of the path are shared with earlier sections. Just the last
        // one depends on `unico`: reused when set, otherwise a new element for each opening. A
        // section row must therefore have at least one segment.
        int e = base;
        for (size_t i = 0; i + 1 < l.segmentos.size(); ++i)
            e = m_arvore.obter(e, l.segmentos[i], l.rank);
        const std::string &ultimo = l.segmentos.back();
        e = l.campo->unico ? m_arvore.obter(e, ultimo, l.rank) : m_arvore.novo(e, ultimo, l.rank);
        // Replaced at each opening. Reading it back is what lets a section written after a closed
        // payment attach to that payment.
        m_ultimo[upper(l.campo->secao)] = e;
        return e;
    }

    // The row of a field in the section, checked against the layout and its type; null for an empty value.
    const LinhaMDFe *linhaDoCampo(const std::string &secao, const std::string &nomeU, std::string_view nome, std::string_view valor, int n)
    {
        const auto it = m_d.campos.find(secao + '|' + nomeU);
        if (it == m_d.campos.end()) {
            // A retired field is tolerated when blank and refused when it carries a value. The
            // test comes before the search in other sections, so these names are not reported as
            // misplaced.
            if (m_d.foraDoLeiaute.count(nomeU)) {
                if (!valor.empty())
                    falhar(n, QStringLiteral("o campo %1 não existe no leiaute 3.00 do MDF-e.").arg(texto8(nome)));
                return nullptr;
            }
            const auto outra = m_d.secaoDoCampo.find(nomeU);
            if (outra != m_d.secaoDoCampo.end())
                falhar(n, QStringLiteral("o campo %1 está fora da sua seção (%2).")
                              .arg(texto8(nome), outra->second.empty() ? QStringLiteral("cabeçalho incluirenviMDFe")
                                                                       : QString::fromStdString(outra->second)));
            falhar(n, QStringLiteral("campo desconhecido \"%1\".").arg(texto8(nome)));
        }
        const LinhaMDFe &l = m_d.linhas[size_t(it->second)];
        // A blank is an empty value: an element the layout requires and takes empty (an owner's state
        // registration of one who has none) is written empty; every other element is left out.
        if (valor.empty())
            return aceita(l.tipo, valor) ? &l : nullptr;
        if (!aceita(l.tipo, valor))
            falhar(n, QStringLiteral("o valor \"%1\" do campo %2 não é aceito pelo leiaute: %3.").arg(texto8(valor), texto8(nome), descricaoTipo(l.tipo)));
        return &l;
    }

    // Puts a value in one of three places: the text of the section's element, an attribute, or a
    // new child element. An empty value arrives here just for types that accept it.
    void colocar(int base, const LinhaMDFe &l, std::string_view valor, int n)
    {
        int e = base;
        if (l.segmentos.empty()) {
            if (!m_arvore[e].texto.empty())
                falhar(n, QStringLiteral("o campo %1 repetido na seção.").arg(QLatin1String(l.campo->campo)));
            m_arvore[e].texto = std::string(valor);
            return;
        }
        const size_t ultimo = l.segmentos.size() - 1;
        // Parents on the way are reused, so fields with a common path prefix end up in the same
        // element.
        for (size_t i = 0; i < ultimo; ++i)
            e = m_arvore.obter(e, l.segmentos[i], l.rank);
        const std::string &folha = l.segmentos[ultimo];
        if (folha[0] == '@') {
            m_arvore[e].atributos.emplace_back(folha.substr(1), std::string(valor));
            return;
        }
        // filho gives a negative index when there is no such child. A leaf already present means
        // the field came twice in one section, which is refused rather than overwritten.
        if (m_arvore.filho(e, folha) >= 0)
            falhar(n, QStringLiteral("o campo %1 repetido na seção.").arg(QLatin1String(l.campo->campo)));
        m_arvore[m_arvore.novo(e, folha, l.rank)].texto = std::string(valor);
    }

    // Follows a path such as "emit/enderEmit" from the root, one child at a time. A missing step
    // gives a negative index, which stops the walk and is returned to the caller.
    int caminho(std::string_view p) const
    {
        int e = 0;
        while (e >= 0 && !p.empty()) {
            const size_t slash = p.find('/');
            e = m_arvore.filho(e, p.substr(0, slash));
            p = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
        }
        return e;
    }

    // The layout requires a vehicle owner's state registration and takes it empty (TIeDest): an owner the text gives
    // without one (no IE field, as a database column without a value writes none) gets the empty IE.
    void ieDosProprietarios()
    {
        const int rodo = caminho("infModal/rodo");
        if (rodo < 0)
            return;
        // Accepts a negative index, so the caller need not test whether the vehicle exists. A
        // vehicle without an owner, or whose owner already has the element, is left as it is.
        const auto completa = [this](int veiculo, const char *linha) {
            const int prop = veiculo < 0 ? -1 : m_arvore.filho(veiculo, "prop");
            if (prop < 0 || m_arvore.filho(prop, "IE") >= 0)
                return;
            // The field's row is needed for its rank, which puts the added element in its place
            // among the owner's other data.
            const auto it = m_d.campos.find(linha);
            if (it != m_d.campos.end())
                m_arvore.novo(prop, "IE", m_d.linhas[size_t(it->second)].rank);
        };
        completa(m_arvore.filho(rodo, "veicTracao"), "RODO|IE_RODO_31");
        // Takes a copy of the list, because completa adds elements to the tree while the loop runs
        // and a reference into the tree might not survive that.
        const std::vector<int> filhos = m_arvore[rodo].filhos;
        for (const int f : filhos)
            if (m_arvore[f].nome == "veicReboque")
                completa(f, "VEICREBOQUE|IE_RODO_40");
    }

    // Tests that elements are present, not what they contain. Something missing has no line of its
    // own, so these messages name the key and the absent group or field. The first one missing
    // ends the check.
    void obrigatorios() const
    {
        static const struct
        {
            const char *caminho;
            const char *nome;
        } kGrupos[] = {
            {"ide", "identificação (ide)"},
            {"ide/infMunCarrega", "município de carregamento (incluirinfMunCarrega)"},
            {"emit", "emitente (emit)"},
            {"emit/enderEmit", "endereço do emitente (enderEmit)"},
            {"infModal/rodo/veicTracao", "veículo de tração (incluirRodo)"},
            {"infModal/rodo/veicTracao/condutor", "condutor (incluircondutor)"},
            {"infDoc/infMunDescarga", "município de descarregamento (incluirinfMunDescarga)"},
            {"tot", "totais (tot)"},
        };
        for (const auto &g : kGrupos)
            if (caminho(g.caminho) < 0)
                throw ConversaoTx2Error(QStringLiteral("Erro no TX2 (MDF-e %1): falta o grupo obrigatório %2.").arg(m_chave, QString::fromUtf8(g.nome)));
        static const struct
        {
            const char *caminho;
            const char *campo;
        } kCampos[] = {{"ide/mod", "mod_8"}, {"ide/verProc", "verProc_17"}};
        for (const auto &c : kCampos)
            if (caminho(c.caminho) < 0)
                throw ConversaoTx2Error(QStringLiteral("Erro no TX2 (MDF-e %1): falta o campo obrigatório %2.").arg(m_chave, QLatin1String(c.campo)));
        // The version is an attribute of the root, and caminho finds elements only, so it needs
        // its own search.
        const Elemento &raiz = m_arvore[0];
        const bool temVersao = std::any_of(raiz.atributos.begin(), raiz.atributos.end(), [](const auto &a) { return a.first == "versao"; });
        if (!temVersao)
            throw ConversaoTx2Error(QStringLiteral("Erro no TX2 (MDF-e %1): falta o campo versao_2 (versão do leiaute).").arg(m_chave));
    }

    // A reference, so the dictionary must outlive the converter; the one from instancia() lasts
    // until the program ends.
    const DicionarioMDFe &m_d;
    Arvore m_arvore;
    std::unordered_map<std::string, int> m_ultimo; // SECTION -> the element it made last
    QString m_chave;
    QString m_idLote;
    bool m_cabecalhoLido = false;
};

} // namespace

MDFeConvertido ConverterTx2MDFe(const QString &tx2, const QString &pastaEsquemas)
{
    // A new converter for each call keeps the state of one manifest out of the next, while the
    // dictionary is shared.
    ConversorMDFe c(DicionarioMDFe::instancia());
    MDFeConvertido mdfe = c.converter(tx2);
    // The schema check needs the finished XML, and the key is passed along so that its message can
    // name the manifest.
    conferirEsquemaNacional(mdfe.xml, DocumentoEsquema::MDFe, pastaEsquemas, QStringLiteral("MDF-e %1").arg(mdfe.chave));
    return mdfe;
}

} // namespace korva::fiscal
