#pragma once

// The element tree the TX2 converters build a document in (Tx2NFe.cpp, Tx2CTe.cpp): elements in an arena, each
// element's children kept in the layout's order by their rank, serialised without declaration. Internal to the
// fiscal kit.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::fiscal::internal {

// The element tree of one converted document, in an arena; children kept in the layout's order by rank.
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

    // Takes the child out of its parent (the element stays in the arena, unreachable).
    void remover(int pai, int filho)
    {
        auto &f = m_elementos[size_t(pai)].filhos;
        for (auto it = f.begin(); it != f.end(); ++it)
            if (*it == filho) {
                f.erase(it);
                return;
            }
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
