/*
 * Turns a TX2 text holding one or more invoices into one NFe element for each. The outer pass cuts
 * the text into INCLUIR ... SALVAR blocks; each block is read twice, first for the layout version
 * and access key, then to place its fields through a stack of open blocks and a dictionary of
 * paths. Tax fields wait until their item closes, because the item's situation code decides which
 * group element receives them. The converter is reused across the batch, so its tree, key and
 * version are set again for each document. An error in one document discards the whole batch.
 */
#include "platform/fiscal/Tx2NFe.h"

#include "platform/fiscal/EsquemaNacional.h"
#include "platform/fiscal/Tx2Arvore.h"
#include "platform/fiscal/Tx2Comum.h"
#include "platform/fiscal/Tx2NFeCampos.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korva::fiscal {

using namespace internal;

// Joins the documents in batch order with nothing between or around them, so the result is a
// sequence of NFe elements rather than one XML document. The first loop adds up the sizes so that
// the buffer is allocated once.
QByteArray LoteNFeConvertido::xml() const
{
    QByteArray out;
    qsizetype size = 0;
    for (const NFeConvertida &n : notas)
        size += n.xml.size();
    out.reserve(size);
    for (const NFeConvertida &n : notas)
        out += n.xml;
    return out;
}

namespace {

// A row of the dictionary made ready: its path in segments, its type.
struct Linha
{
    const CampoTx2 *campo;
    // The row's position in kCamposNFe, handed to the tree to order siblings. Inside a tax group
    // colocar uses the group's own order instead.
    int rank;
    std::vector<std::string> segmentos; // the last may be "@attr"
    // Set when the path in the table starts with a slash: the field is then placed from infNFe,
    // whichever block is open.
    bool absoluto = false;
    int grupo = -1; // index of the "*" segment, -1 without
    Tipo tipo;
};

// A tax group element and the children it may hold. The position of a child in `filhos` is also
// its rank among its siblings.
struct GrupoPronto
{
    std::string nome;
    std::vector<std::string> filhos;
};

// The dictionary, indexed once.
struct Dicionario
{
    std::vector<Linha> linhas;
    std::unordered_map<std::string, std::vector<int>> porCampo;   // context + '|' + FIELD -> rows (one per layout)
    // An anchor row tells which element a block creates when it opens; like the fields, a block
    // can have a row for each layout.
    std::unordered_map<std::string, std::vector<int>> porParte;   // context -> anchor rows
    // Read to build the message for a field written in the wrong block. The first context in the
    // table wins when several know the name.
    std::unordered_map<std::string, std::string> contextoDoCampo; // FIELD -> a context that knows it
    std::unordered_map<std::string, int> foraDoLeiaute;
    std::unordered_map<std::string, int> instrucoes;
    std::vector<GrupoPronto> grupos[2]; // [0] 3.10, [1] 4.00

    static const Dicionario &instancia()
    {
        // Built once on first use, even with several threads, and constant afterwards, so row and
        // group pointers can be kept during a conversion.
        static const Dicionario d;
        return d;
    }

    Dicionario()
    {
        linhas.reserve(size_t(kQuantidadeCamposNFe));
        for (int i = 0; i < kQuantidadeCamposNFe; ++i) {
            const CampoTx2 &c = kCamposNFe[i];
            Linha l{&c, i, {}, false, -1, lerTipo(c.tipo)};
            std::string_view path(c.caminho);
            // The slash is removed before the path is cut, otherwise the first segment would be
            // empty.
            if (!path.empty() && path[0] == '/') {
                l.absoluto = true;
                path.remove_prefix(1);
            }
            while (!path.empty()) {
                const size_t slash = path.find('/');
                l.segmentos.emplace_back(path.substr(0, slash));
                if (l.segmentos.back() == "*")
                    l.grupo = int(l.segmentos.size()) - 1;
                if (slash == std::string_view::npos)
                    break;
                path.remove_prefix(slash + 1);
            }
            const std::string ctx = upper(c.contexto);
            // Every row is stored, anchors included, so that index `i` in the maps matches the
            // position in `linhas`. The row is moved away here, and the code below reads `c`
            // instead.
            linhas.push_back(std::move(l));
            // An empty field name marks an anchor row, which goes into the index of blocks and not
            // into that of fields.
            if (!*c.campo) {
                porParte[ctx].push_back(i);
                continue;
            }
            const std::string campo = upper(c.campo);
            // A list and not a single index, because the same field may have different rows for
            // layouts 3.10 and 4.00.
            porCampo[ctx + '|' + campo].push_back(i);
            contextoDoCampo.emplace(campo, ctx);
        }
        for (int i = 0; i < kQuantidadeCamposForaDoLeiaute; ++i)
            foraDoLeiaute.emplace(upper(kCamposForaDoLeiaute[i]), i);
        for (int i = 0; i < kQuantidadeInstrucoesTx2; ++i)
            instrucoes.emplace(upper(kInstrucoesTx2[i]), i);
        for (int i = 0; i < kQuantidadeGruposTributo; ++i) {
            const GrupoTributo &g = kGruposTributo[i];
            GrupoPronto p{g.grupo, {}};
            std::string_view f(g.filhos);
            // The children come as one text separated by single blanks: "a b c" gives three names,
            // with ranks 0, 1 and 2.
            while (!f.empty()) {
                const size_t blank = f.find(' ');
                p.filhos.emplace_back(f.substr(0, blank));
                if (blank == std::string_view::npos)
                    break;
                f.remove_prefix(blank + 1);
            }
            // The layouts are bit flags. A group valid in both passes both tests and is copied
            // into each list.
            if (g.leiautes & L310)
                grupos[0].push_back(p);
            if (g.leiautes & L400)
                grupos[1].push_back(p);
        }
    }

    // Returns null when the layout has no group of that name; colocarTributos turns this into an
    // error for an unknown ICMS situation.
    const GrupoPronto *grupo(bool v400, std::string_view nome) const
    {
        for (const GrupoPronto &g : grupos[v400 ? 1 : 0])
            if (g.nome == nome)
                return &g;
        return nullptr;
    }
};

// A tax field set aside until its item closes. It keeps its line and its name as written, so an
// error found later can still point to the place in the text.
struct Campo
{
    const Linha *linha;
    std::string valor;
    int numeroLinha;
    std::string nome; // as the text writes it
};

// The enclosing block each part must be opened in.
const char *blocoDaParte(const std::string &parte)
{
    // The result is compared with the context of the innermost block, and an empty text stands for
    // the document itself. ADI thus needs DI open, and DI needs an item open.
    if (parte == "ADI")
        return "DI";
    if (parte == "EXPORTIND")
        return "DETEXPORT";
    if (parte == "DI" || parte == "I05G" || parte == "DETEXPORT" || parte == "LA18")
        return "ITEM";
    return "";
}

// Null means that the context is a part, which the caller then describes as INCLUIRPARTE= and its
// name.
const char *nomeDoBloco(const std::string &ctx)
{
    if (ctx.empty())
        return "documento";
    if (ctx == "ITEM")
        return "item";
    if (ctx == "FAT" || ctx == "DUP")
        return "cobrança";
    return nullptr;
}

// One object serves all the documents of a text. documento() sets the state of each one afresh, so
// anything added to the members for a single document has to be reset there too.
class Conversor
{
public:
    explicit Conversor(const Dicionario &d) : m_d(d) {}

    LoteNFeConvertido converter(const QString &tx2)
    {
        LoteNFeConvertido lote;
        // The lines collected for a document are views of text, so this buffer must outlive the
        // loop.
        const QByteArray bytes = tx2.toUtf8();
        std::string_view texto(bytes.constData(), size_t(bytes.size()));
        std::vector<std::pair<std::string_view, int>> bloco;
        bool aberto = false;
        int numero = 0;
        int inicio = 0;
        int total = 0;
        for (const LinhaTx2 &l : linhasTx2(texto, &total)) {
            const std::string_view linha = l.texto;
            numero = l.numero;
            // The whole line must match, so INCLUIRITEM and INCLUIRCOBRANCA do not start a
            // document and are collected as part of the open one.
            if (iequals(linha, "INCLUIR")) {
                if (aberto)
                    falhar(numero, QStringLiteral("INCLUIR sem o SALVAR do documento anterior."));
                aberto = true;
                inicio = numero;
                bloco.clear();
                continue;
            }
            if (iequals(linha, "SALVAR")) {
                if (!aberto)
                    falhar(numero, QStringLiteral("SALVAR sem INCLUIR."));
                aberto = false;
                // A document is converted as soon as its block ends. Its ordinal is the number
                // already stored plus one, so the first is 1; falhar uses it until the key is
                // known.
                lote.notas.push_back(documento(bloco, inicio, numero, int(lote.notas.size()) + 1));
                continue;
            }
            if (aberto) {
                bloco.emplace_back(linha, numero);
                continue;
            }
            // Outside the documents: only instructions.
            const size_t eq = linha.find('=');
            const std::string nome = upper(linha.substr(0, eq));
            // Every known instruction is accepted between documents, but only IGNORARMODO has an
            // effect here. Other text is refused, so a field placed after SALVAR does not go
            // unnoticed.
            if (eq == std::string_view::npos || !m_d.instrucoes.count(nome))
                falhar(numero, QStringLiteral("linha \"%1\" fora de um bloco INCLUIR ... SALVAR.").arg(texto8(linha)));
            // A value other than "true", compared without case, turns the option off; when the
            // line is repeated, the last one counts.
            if (nome == "IGNORARMODO")
                lote.ignorarModo = iequals(linha.substr(eq + 1), "true");
        }
        numero = total;
        // The text ended inside a document, so the error names the last line.
        if (aberto)
            falhar(numero, QStringLiteral("documento sem SALVAR."));
        if (lote.notas.empty())
            throw ConversaoTx2Error(QStringLiteral("O TX2 não tem nenhum documento (INCLUIR ... SALVAR)."));
        return lote;
    }

private:
    static QString texto8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

    // Names the document as precisely as it can: by its key, else by its ordinal in the batch,
    // else just as the batch. It does not return, and the code after each call depends on that.
    [[noreturn]] void falhar(int linha, const QString &motivo) const
    {
        const QString doc = m_chave.isEmpty() ? (m_ordem > 0 ? QStringLiteral("documento %1 do lote").arg(m_ordem) : QStringLiteral("lote"))
                                              : QStringLiteral("NF-e %1").arg(m_chave);
        throw ConversaoTx2Error(QStringLiteral("Erro no TX2 (%1), linha %2: %3").arg(doc).arg(linha).arg(motivo));
    }

    // An open block: its context in the dictionary, the element its fields are placed under, and
    // the line that opened it.
    struct Quadro
    {
        std::string ctx;
        int elemento;
        int linha;
    };

    NFeConvertida documento(const std::vector<std::pair<std::string_view, int>> &linhas, int inicio, int fim, int ordem)
    {
        m_ordem = ordem;
        // Cleared before the first reading, so that an error in this document is not reported
        // under the key of the previous one.
        m_chave.clear();
        m_v400 = true;
        // The layout and the key first: every other field depends on them.
        QString versao = QStringLiteral("4.00");
        // This pass runs over the whole block, so the version and the key may stand on any line of
        // it. A document without a version line is taken as 4.00.
        for (const auto &[linha, n] : linhas) {
            const size_t eq = linha.find('=');
            if (eq == std::string_view::npos)
                continue;
            if (iequals(linha.substr(0, eq), "versao_A02"))
                versao = texto8(linha.substr(eq + 1));
            else if (iequals(linha.substr(0, eq), "ID_A03")) {
                const std::string_view id = linha.substr(eq + 1);
                // The length is 3 letters plus 44 digits, and the digit test starts after the
                // prefix, which must be in this exact case.
                if (id.size() == 47 && id.substr(0, 3) == "NFe" && digits(id, 3))
                    m_chave = texto8(id.substr(3));
                else
                    falhar(n, QStringLiteral("o campo ID_A03 deve ser \"NFe\" seguido da chave de acesso de 44 dígitos; veio \"%1\".").arg(texto8(id)));
                // Runs after the shape has been accepted. The key is already stored by then, so
                // the message carries it.
                if (const QString erro = erroDigitoChave(id.substr(3), "ID_A03"); !erro.isEmpty())
                    falhar(n, erro + QLatin1Char('.'));
            }
        }
        if (versao != QLatin1String("4.00") && versao != QLatin1String("3.10"))
            falhar(inicio, QStringLiteral("versão do leiaute \"%1\" não suportada (4.00 ou 3.10).").arg(versao));
        // Must be settled before the second pass: it selects the rows, anchors and tax groups that
        // apply.
        m_v400 = versao == QLatin1String("4.00");
        if (m_chave.isEmpty())
            falhar(inicio, QStringLiteral("o documento não tem o campo ID_A03 (chave de acesso)."));

        // The tree is reused between documents, and without this the elements of the previous one
        // would remain.
        m_arvore.limpar();
        Elemento &raiz = m_arvore[0];
        raiz.nome = "infNFe";
        m_raiz = 0;
        // The bottom frame is the document itself, with an empty context and the root as its
        // element. Fields outside any inner block are looked up there, and a stack of one frame at
        // the end means that all blocks were closed.
        std::vector<Quadro> pilha{{std::string(), 0, inicio}};
        std::vector<Campo> tributos; // the item's fields whose group depends on its situation
        bool temCobranca = false;
        int itens = 0;

        for (const auto &[linha, n] : linhas) {
            const size_t eq = linha.find('=');
            const std::string_view nome = linha.substr(0, eq);
            const std::string_view valor = eq == std::string_view::npos ? std::string_view() : linha.substr(eq + 1);
            const std::string nomeU = upper(nome);
            if (eq == std::string_view::npos) {
                if (nomeU == "INCLUIRITEM") {
                    if (pilha.back().ctx != "")
                        falhar(n, QStringLiteral("INCLUIRITEM dentro de outro bloco."));
                    // Counts before it compares, so item 990 is accepted and item 991 is refused.
                    if (++itens > 990)
                        falhar(n, QStringLiteral("a NF-e tem mais de 990 itens."));
                    pilha.push_back({"ITEM", ancora("ITEM", 0, n), n});
                    // Each item starts with an empty list, otherwise the taxes of the item before
                    // would be written again into this one.
                    tributos.clear();
                } else if (nomeU == "SALVARITEM") {
                    if (pilha.back().ctx != "ITEM")
                        falhar(n, QStringLiteral("SALVARITEM sem INCLUIRITEM (ou com uma parte aberta)."));
                    // The situation code may come after the values that depend on it, so the
                    // groups are chosen when the item ends. This has to precede the pop, which
                    // removes the frame with the item's element.
                    colocarTributos(pilha.back().elemento, tributos);
                    pilha.pop_back();
                } else if (nomeU == "INCLUIRCOBRANCA") {
                    if (pilha.back().ctx != "")
                        falhar(n, QStringLiteral("INCLUIRCOBRANCA dentro de outro bloco."));
                    // The same keyword opens two kinds of block: the first in a document is the
                    // invoice (FAT), and each later one is an instalment (DUP).
                    const char *ctx = temCobranca ? "DUP" : "FAT";
                    temCobranca = true;
                    pilha.push_back({ctx, ancora(ctx, 0, n), n});
                } else if (nomeU == "SALVARCOBRANCA") {
                    if (pilha.back().ctx != "FAT" && pilha.back().ctx != "DUP")
                        falhar(n, QStringLiteral("SALVARCOBRANCA sem INCLUIRCOBRANCA."));
                    pilha.pop_back();
                } else {
                    falhar(n, QStringLiteral("linha \"%1\" não reconhecida.").arg(texto8(linha)));
                }
                continue;
            }
            if (nomeU == "INCLUIRPARTE" || nomeU == "SALVARPARTE") {
                const std::string parte = upper(valor);
                // Items and charges have anchor rows too but their own keywords, so they are
                // refused as parts. This also ensures that ancora finds the part in the
                // dictionary.
                if (!m_d.porParte.count(parte) || parte == "ITEM" || parte == "FAT" || parte == "DUP")
                    falhar(n, QStringLiteral("parte \"%1\" desconhecida.").arg(texto8(valor)));
                if (nomeU == "SALVARPARTE") {
                    // Parts close innermost first; one with an inner part still open cannot be
                    // closed.
                    if (pilha.back().ctx != parte)
                        falhar(n, QStringLiteral("SALVARPARTE=%1 sem a parte aberta.").arg(texto8(valor)));
                    pilha.pop_back();
                    continue;
                }
                if (pilha.back().ctx != blocoDaParte(parte))
                    falhar(n, QStringLiteral("a parte %1 não pode ser aberta neste bloco.").arg(texto8(valor)));
                pilha.push_back({parte, ancora(parte, pilha.back().elemento, n), n});
                continue;
            }
            // Instructions of the batch may also appear inside a document, where they are skipped
            // without effect.
            if (m_d.instrucoes.count(nomeU))
                continue;
            const Quadro &q = pilha.back();
            const Linha *l = linhaDoCampo(q.ctx, nomeU, nome, valor, n);
            if (!l)
                continue;
            // The path contains an asterisk, so the element cannot be placed yet. The value is
            // copied and waits for SALVARITEM.
            if (l->grupo >= 0) {
                tributos.push_back({l, std::string(valor), n, std::string(nome)});
                continue;
            }
            colocar(q.elemento, *l, valor, n, nullptr);
        }
        if (pilha.size() > 1) {
            const Quadro &q = pilha.back();
            falhar(q.linha, QStringLiteral("bloco %1 aberto e não fechado.").arg(QString::fromStdString(q.ctx)));
        }
        // Runs before the tree is serialised and after all lines are read, since whether the empty
        // element is needed depends on the recipient's other fields.
        estrangeiroSemIdentificacao();
        obrigatorios(inicio, fim, itens);
        std::string out;
        out.reserve(4096 + size_t(itens) * 2048);
        out += "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
        m_arvore.serializar(0, out);
        out += "</NFe>";
        return {m_chave, versao, QByteArray(out.data(), qsizetype(out.size()))};
    }

    // The row of a field in the block, checked against the layout and its type; null for an empty value.
    const Linha *linhaDoCampo(const std::string &ctx, const std::string &nomeU, std::string_view nome, std::string_view valor, int n)
    {
        const auto it = m_d.porCampo.find(ctx + '|' + nomeU);
        if (it == m_d.porCampo.end()) {
            // A field dropped from the layout is ignored when blank and refused when it carries a
            // value.
            if (m_d.foraDoLeiaute.count(nomeU)) {
                if (!valor.empty())
                    falhar(n, QStringLiteral("o campo %1 não existe no leiaute %2.").arg(texto8(nome), versao()));
                return nullptr;
            }
            const auto outro = m_d.contextoDoCampo.find(nomeU);
            if (outro != m_d.contextoDoCampo.end()) {
                const char *bloco = nomeDoBloco(outro->second);
                falhar(n, QStringLiteral("o campo %1 está fora do seu bloco (%2).")
                              .arg(texto8(nome), bloco ? QString::fromUtf8(bloco) : QStringLiteral("INCLUIRPARTE=") + QString::fromStdString(outro->second)));
            }
            falhar(n, QStringLiteral("campo desconhecido \"%1\".").arg(texto8(nome)));
        }
        // Stays null when the field exists, but just in the other layout. A blank is then ignored,
        // while a value is refused further down.
        const Linha *l = nullptr;
        for (int i : it->second)
            if (m_d.linhas[size_t(i)].campo->leiautes & (m_v400 ? L400 : L310))
                l = &m_d.linhas[size_t(i)];
        // A blank is an empty value: what the layout requires and takes empty is written empty (the bar codes,
        // "no GTIN" of layout 3.10; the export register of an indirect export, whose group its part opens); every
        // other element is left out.
        if (valor.empty()) {
            // Remembers the row so that estrangeiroSemIdentificacao can decide at the end of the
            // document, when a CNPJ or CPF written later is known as well.
            if (nomeU == "IDESTRANGEIRO_E03A")
                m_idEstrangeiroVazio = l;
            return l && aceita(l->tipo, valor) ? l : nullptr;
        }
        if (!l)
            falhar(n, QStringLiteral("o campo %1 não existe no leiaute %2.").arg(texto8(nome), versao()));
        if (!aceita(l->tipo, valor))
            falhar(n, QStringLiteral("o valor \"%1\" do campo %2 não é aceito pelo leiaute: %3.")
                          .arg(texto8(valor), texto8(nome), descricaoTipo(l->tipo)));
        return l;
    }

    QString versao() const { return m_v400 ? QStringLiteral("4.00") : QStringLiteral("3.10"); }

    // The element of a part (or item, or charge) opened in the block of element `pai`.
    int ancora(const std::string &parte, int pai, int n)
    {
        // at() throws for a context without anchor rows. Parts are checked before the call, while
        // ITEM, FAT and DUP count on having rows in the table.
        const Linha *l = nullptr;
        for (int i : m_d.porParte.at(parte))
            if (m_d.linhas[size_t(i)].campo->leiautes & (m_v400 ? L400 : L310))
                l = &m_d.linhas[size_t(i)];
        if (!l)
            falhar(n, QStringLiteral("a parte %1 não existe no leiaute %2.").arg(QString::fromStdString(parte), versao()));
        int e = pai;
        // The parents on the path are shared by blocks that use the same ones; `unico` decides
        // whether the last element is shared too or made anew for each block.
        for (size_t i = 0; i + 1 < l->segmentos.size(); ++i)
            e = m_arvore.obter(e, l->segmentos[i], l->rank);
        const std::string &ultimo = l->segmentos.back();
        return l->campo->unico ? m_arvore.obter(e, ultimo, l->rank) : m_arvore.novo(e, ultimo, l->rank);
    }

    // Writes a value at the row's path below `base`; `grupo` names the tax group of a "*" segment.
    void colocar(int base, const Linha &l, std::string_view valor, int n, const GrupoPronto *grupo)
    {
        int e = l.absoluto ? m_raiz : base;
        // A row needs at least one segment to be placed: the segments before the last are walked
        // and the last is what gets the value.
        const size_t ultimo = l.segmentos.size() - 1;
        for (size_t i = 0; i < ultimo; ++i) {
            // At the asterisk the name of the chosen group is used, so `grupo` must not be null
            // for such a row. documento guarantees this by setting these rows aside for
            // colocarTributos.
            if (int(i) == l.grupo)
                e = m_arvore.obter(e, grupo->nome, l.rank);
            else
                e = m_arvore.obter(e, l.segmentos[i], l.rank);
        }
        const std::string &folha = l.segmentos[ultimo];
        if (folha[0] == '@') {
            auto &attrs = m_arvore[e].atributos;
            const std::string nome = folha.substr(1);
            // A repeated attribute takes the new value, because XML does not allow the same
            // attribute twice in one element.
            for (auto &a : attrs)
                if (a.first == nome) {
                    a.second = std::string(valor);
                    return;
                }
            attrs.emplace_back(nome, std::string(valor));
            return;
        }
        // Inside a tax group the table's row order gives way to the order of the group's list: its
        // second child gets rank 1. The caller has already made sure that the name is in that
        // list.
        int rank = l.rank;
        if (grupo) {
            const auto it = std::find(grupo->filhos.begin(), grupo->filhos.end(), folha);
            rank = int(it - grupo->filhos.begin());
        }
        // An existing leaf is reused, so the last value of a repeated field stands.
        const int f = m_arvore.obter(e, folha, rank);
        // An element with children is a group, and writing text into it would mix text with
        // elements.
        if (!m_arvore[f].filhos.empty())
            falhar(n, QStringLiteral("o campo %1 repete um grupo.").arg(QString::fromUtf8(l.campo->campo)));
        m_arvore[f].texto = std::string(valor);
    }

    // The item's field of the tax's group element `filho`, null when the text has none.
    static const Campo *campoDe(const std::vector<Campo> &campos, const char *tributo, const char *filho)
    {
        // The tax is the segment just before the asterisk and the field is the last segment. The
        // first match in the order of the text is returned, as a pointer into the caller's list.
        for (const Campo &c : campos)
            if (c.linha->segmentos[size_t(c.linha->grupo) - 1] == tributo && c.linha->segmentos.back() == filho)
                return &c;
        return nullptr;
    }

    // A missing field and a blank one both give an empty text; where the difference matters, tem()
    // is used.
    static std::string valorDe(const std::vector<Campo> &campos, const char *tributo, const char *filho)
    {
        const Campo *c = campoDe(campos, tributo, filho);
        return c ? c->valor : std::string();
    }

    static bool tem(const std::vector<Campo> &campos, const char *tributo, const char *filho) { return campoDe(campos, tributo, filho); }

    // The item's ICMS, IPI, PIS and COFINS fields in the group their situation chooses.
    void colocarTributos(int item, const std::vector<Campo> &campos)
    {
        if (campos.empty())
            return;
        // Errors about the item's situation as a whole point to its first tax field, as no single
        // line is to blame.
        const int linhaItem = campos.front().numeroLinha;
        // Picks the group element from the situation code of the tax. ICMS looks at the CSOSN
        // first and at the CST only when there is none; the other taxes have just the CST.
        auto grupoDe = [&](const char *tributo) -> const GrupoPronto * {
            const std::string t(tributo);
            if (t == "ICMS") {
                const std::string csosn = valorDe(campos, "ICMS", "CSOSN");
                const std::string cst = valorDe(campos, "ICMS", "CST");
                std::string nome;
                if (!csosn.empty()) {
                    // Some codes share a group: 103, 300 and 400 go with 102 into ICMSSN102, and
                    // 203 goes with 202 into ICMSSN202. The four codes of this line each have
                    // their own, as 500 has ICMSSN500.
                    if (csosn == "101" || csosn == "201" || csosn == "500" || csosn == "900")
                        nome = "ICMSSN" + csosn;
                    else if (csosn == "102" || csosn == "103" || csosn == "300" || csosn == "400")
                        nome = "ICMSSN102";
                    else if (csosn == "202" || csosn == "203")
                        nome = "ICMSSN202";
                    else
                        falhar(linhaItem, QStringLiteral("CSOSN \"%1\" desconhecido.").arg(QString::fromStdString(csosn)));
                } else if (!cst.empty()) {
                    // 41 and 50 share the group of 40. Other codes form the name directly, so 00
                    // gives ICMS00, and the lookup below refuses a name the layout does not have.
                    if (cst == "41" || cst == "50")
                        nome = "ICMS40";
                    else
                        nome = "ICMS" + cst;
                    // The ST passed on to the destination state has a group of its own. The item query writes the
                    // destination's values for every CST 60, zero when nothing was passed on, and the consumer's
                    // rate only when known: the item's own group requires that rate beside the retained values,
                    // the group of the ST passed on does not, so without it the values go there, zeros and all.
                    if ((cst == "41" || cst == "60") &&
                        (!zero(valorDe(campos, "ICMS", "vBCSTDest")) || !zero(valorDe(campos, "ICMS", "vICMSSTDest"))))
                        nome = "ICMSST";
                    else if (cst == "60" && m_v400 && tem(campos, "ICMS", "vBCSTDest") && tem(campos, "ICMS", "vICMSSTDest") &&
                             (tem(campos, "ICMS", "vBCSTRet") || tem(campos, "ICMS", "vICMSSTRet")) && !tem(campos, "ICMS", "pST"))
                        nome = "ICMSST";
                } else {
                    falhar(linhaItem, QStringLiteral("o item não tem a situação tributária do ICMS (CST_N12 ou CSOSN_N12a)."));
                }
                // The lookup depends on the layout, so a code valid in one version can be refused
                // in the other.
                const GrupoPronto *g = m_d.grupo(m_v400, nome);
                if (!g)
                    falhar(linhaItem, QStringLiteral("CST do ICMS \"%1\" desconhecido no leiaute %2.").arg(QString::fromStdString(cst), versao()));
                return g;
            }
            const std::string cst = valorDe(campos, tributo, "CST");
            if (cst.empty())
                falhar(linhaItem, QStringLiteral("o item não tem o CST do %1.").arg(QLatin1String(tributo)));
            // Four codes lead to the taxed group and the rest to IPINT. The table of groups has to
            // hold both names for either layout.
            if (t == "IPI")
                return m_d.grupo(m_v400, cst == "00" || cst == "49" || cst == "50" || cst == "99" ? "IPITrib" : "IPINT");
            // The suffix is added to the name of the tax: PIS with 01 gives PISAliq, COFINS with
            // 03 COFINSQtde, PIS with 06 PISNT and COFINS with 49 COFINSOutr. The range compares
            // texts, which matches numeric order for codes of two digits.
            const char *sufixo = cst == "01" || cst == "02" ? "Aliq" : cst == "03" ? "Qtde" : (cst >= "04" && cst <= "09") ? "NT" : "Outr";
            return m_d.grupo(m_v400, t + sufixo);
        };
        // The group of each tax is chosen at its first field and then kept, so its fields all land
        // in the same group and a tax absent from the item is not asked for a code.
        const GrupoPronto *grupos[4] = {nullptr, nullptr, nullptr, nullptr};
        static const char *const kTributos[4] = {"ICMS", "IPI", "PIS", "COFINS"};
        for (const Campo &c : campos) {
            const std::string &tributo = c.linha->segmentos[size_t(c.linha->grupo) - 1];
            int t = 0;
            // Finds the position of the tax in kTributos. The loop has no other end, so a row with
            // an asterisk must belong to one of these four taxes.
            while (tributo != kTributos[t])
                ++t;
            if (!grupos[t])
                grupos[t] = grupoDe(kTributos[t]);
            const GrupoPronto *g = grupos[t];
            const std::string &filho = c.linha->segmentos.back();
            // The group's list decides which fields it may hold. One outside it is dropped when
            // blank or zero, such as "0.00", and refused with another value, so that an amount is
            // not lost silently.
            if (std::find(g->filhos.begin(), g->filhos.end(), filho) == g->filhos.end()) {
                // A zero the item's query writes for every situation has no place in this group.
                if (zero(c.valor))
                    continue;
                falhar(c.numeroLinha, QStringLiteral("o campo %1 não faz parte do grupo %2 do item.")
                                          .arg(QString::fromStdString(c.nome), QString::fromStdString(g->nome)));
            }
            colocar(item, *c.linha, c.valor, c.numeroLinha, g);
        }
    }

    // A foreign recipient without an identification has the identification's element empty, which the layout
    // requires; a blank identification next to a CNPJ or CPF is no element.
    void estrangeiroSemIdentificacao()
    {
        const Linha *l = m_idEstrangeiroVazio;
        // Cleared before the early returns, so that the blank of this document does not carry over
        // to the next one in the batch.
        m_idEstrangeiroVazio = nullptr;
        const int dest = m_arvore.filho(m_raiz, "dest");
        if (!l || dest < 0)
            return;
        for (const char *id : {"CNPJ", "CPF", "idEstrangeiro"})
            if (m_arvore.filho(dest, id) >= 0)
                return;
        colocar(m_raiz, *l, std::string_view(), 0, nullptr);
    }

    // Looks at which elements exist after all lines have been placed. What is missing has no line,
    // so the errors give the line where the document starts.
    void obrigatorios(int inicio, int fim, int itens)
    {
        struct Grupo
        {
            const char *caminho;
            const char *nome;
            // The group is required in layout 4.00 alone, and the check is skipped for 3.10.
            bool so400;
        };
        static const Grupo kGrupos[] = {
            {"ide", "identificação (ide)", false},        {"emit", "emitente (emit)", false},
            {"emit/enderEmit", "endereço do emitente (enderEmit)", false},
            {"total/ICMSTot", "totais (ICMSTot)", false}, {"transp", "transporte (transp)", false},
            {"pag", "pagamento (pag, INCLUIRPARTE=YA)", true},
        };
        for (const Grupo &g : kGrupos) {
            if (g.so400 && !m_v400)
                continue;
            int e = m_raiz;
            std::string_view p(g.caminho);
            // Goes down the path one child at a time and stops at the first one missing, which
            // leaves a negative index.
            while (e >= 0 && !p.empty()) {
                const size_t slash = p.find('/');
                e = m_arvore.filho(e, p.substr(0, slash));
                p = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
            }
            if (e < 0)
                falhar(inicio, QStringLiteral("falta o grupo obrigatório %1 (documento das linhas %2 a %3).")
                                   .arg(QString::fromUtf8(g.nome))
                                   .arg(inicio)
                                   .arg(fim));
        }
        if (itens == 0)
            falhar(inicio, QStringLiteral("o documento não tem itens (INCLUIRITEM)."));
        // The issuer's tax regime: without it the authority refuses the whole NF-e ("Falha no Schema XML").
        const int emit = m_arvore.filho(m_raiz, "emit");
        if (emit >= 0 && m_arvore.filho(emit, "CRT") < 0)
            falhar(inicio, QStringLiteral("falta o campo CRT_C21 (código de regime tributário do emitente): informe o regime tributário no "
                                          "cadastro da empresa (1 - Simples Nacional, 2 - Simples Nacional com excesso de sublimite, "
                                          "3 - Regime Normal, 4 - MEI)."));
        // Goes through the root's children and checks the items one by one. The imposto element is
        // there only if something was placed in it, so an item without tax data is refused here.
        for (int det : m_arvore[m_raiz].filhos) {
            if (m_arvore[det].nome != "det")
                continue;
            if (m_arvore.filho(det, "prod") < 0 || m_arvore.filho(det, "imposto") < 0)
                falhar(inicio, QStringLiteral("um item não tem os grupos obrigatórios prod e imposto (documento das linhas %1 a %2).")
                                   .arg(inicio)
                                   .arg(fim));
        }
    }

    const Dicionario &m_d;
    Arvore m_arvore;
    int m_raiz = 0;
    // Zero until the first document is reached, which makes falhar speak of the batch.
    int m_ordem = 0;
    QString m_chave;
    bool m_v400 = true;
    // Points to a dictionary row. It is set while the fields are read and consumed at the end of
    // the same document.
    const Linha *m_idEstrangeiroVazio = nullptr; // the blank identification of the recipient, when the text has it
};

} // namespace

LoteNFeConvertido ConverterTx2NFe(const QString &tx2, const QString &pastaEsquemas)
{
    // The dictionary is shared between calls, while the converter and its state belong to this
    // one.
    Conversor c(Dicionario::instancia());
    // All documents are converted before the first is checked against the schema, so a text error
    // in a later one is reported ahead of a schema error in an earlier one.
    LoteNFeConvertido lote = c.converter(tx2);
    // Layout 4.00 is the one in force, and the one whose schema the authority checks.
    for (const NFeConvertida &n : lote.notas)
        if (n.versao == QLatin1String("4.00"))
            conferirEsquemaNacional(n.xml, DocumentoEsquema::NFe, pastaEsquemas, QStringLiteral("NF-e %1").arg(n.chave));
    return lote;
}

} // namespace korva::fiscal
