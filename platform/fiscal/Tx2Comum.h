#pragma once

// What the TX2 converters of the fiscal kit share: names compared without case, the value types of the
// field dictionaries and the element tree that keeps each element's children in the layout's order.
// Internal to the fiscal kit.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

namespace korva::fiscal::internal {

// One line of a TX2 text that is not blank: its text without the blanks around it, and its number from 1.
struct LinhaTx2
{
    std::string_view texto;
    int numero;
};
// The lines of the text (LF, CR LF or CR end each); `total` receives the number of lines, the last one included.
std::vector<LinhaTx2> linhasTx2(std::string_view texto, int *total = nullptr);

std::string upper(std::string_view s);
bool iequals(std::string_view a, const char *b);

// What a field's type accepts, read from the dictionary's code:
//   "T:min:max"      text of min to max characters;
//   "N:min:max"      min to max digits;
//   "D:i:dmin:dmax"  decimal with at most i integer digits, no leading zero, and no decimals or dmin to dmax;
//                    "D:i:dmin:dmax:1" the same, above zero only;
//   "H"              date and time with its zone (AAAA-MM-DDThh:mm:ss-03:00); "A" date (AAAA-MM-DD);
//   "U"              state abbreviation; "G" GTIN ("SEM GTIN", 8, 12, 13 or 14 digits, or empty);
//   "B"              Base64 of 20 bytes; "P" vehicle plate.
struct Tipo
{
    char kind = 'T';
    int a = 0, b = 0, c = 0;
    bool naoZero = false; // a decimal the layout takes only when above zero
};

Tipo lerTipo(const char *code);
// The type in Portuguese, for the messages.
QString descricaoTipo(const Tipo &t);
bool aceita(const Tipo &t, std::string_view v);
bool digits(std::string_view s, size_t from = 0, size_t to = std::string_view::npos);
// An empty value, or zero written with or without decimals.
bool zero(std::string_view v);

// The element tree of one document, in an arena; children kept in the layout's order by rank.
struct Elemento
{
    std::string nome;
    int rank = 0;
    std::string texto;
    std::vector<std::pair<std::string, std::string>> atributos;
    std::vector<int> filhos;
};

class Arvore
{
public:
    void limpar()
    {
        m_elementos.clear();
        m_elementos.push_back({});
    }
    Elemento &operator[](int i) { return m_elementos[size_t(i)]; }
    const Elemento &operator[](int i) const { return m_elementos[size_t(i)]; }

    int filho(int pai, std::string_view nome) const
    {
        const auto &f = m_elementos[size_t(pai)].filhos;
        for (auto it = f.rbegin(); it != f.rend(); ++it)
            if (m_elementos[size_t(*it)].nome == nome)
                return *it;
        return -1;
    }

    int novo(int pai, std::string_view nome, int rank)
    {
        const int id = int(m_elementos.size());
        m_elementos.push_back({std::string(nome), rank, {}, {}, {}});
        auto &f = m_elementos[size_t(pai)].filhos;
        auto pos = f.end();
        while (pos != f.begin() && m_elementos[size_t(*(pos - 1))].rank > rank)
            --pos;
        f.insert(pos, id);
        return id;
    }

    int obter(int pai, std::string_view nome, int rank)
    {
        const int f = filho(pai, nome);
        return f >= 0 ? f : novo(pai, nome, rank);
    }

    void serializar(int id, std::string &out) const
    {
        const Elemento &e = m_elementos[size_t(id)];
        out += '<';
        out += e.nome;
        for (const auto &[nome, valor] : e.atributos) {
            out += ' ';
            out += nome;
            out += "=\"";
            escapar(valor, out, true);
            out += '"';
        }
        if (e.filhos.empty() && e.texto.empty()) {
            out += "/>";
            return;
        }
        out += '>';
        escapar(e.texto, out, false);
        for (int f : e.filhos)
            serializar(f, out);
        out += "</";
        out += e.nome;
        out += '>';
    }

    static void escapar(const std::string &s, std::string &out, bool atributo)
    {
        for (char c : s) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (atributo) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default: out += c;
            }
        }
    }

private:
    std::vector<Elemento> m_elementos;
};

} // namespace korva::fiscal::internal
