#include "integrations/core/MonitoramentoViagensInterno.h"

#include "platform/core/Errors.h"

#include <QUrl>

namespace korva::integrations::internal {

QString segmento(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

NoJson NoJson::texto(const QString &t)
{
    NoJson n;
    n.tipo = Tipo::Texto;
    n.valor = t;
    return n;
}

NoJson NoJson::objeto()
{
    NoJson n;
    n.tipo = Tipo::Objeto;
    return n;
}

NoJson NoJson::lista()
{
    NoJson n;
    n.tipo = Tipo::Lista;
    return n;
}

NoJson &NoJson::add(const QString &chave, const NoJson &v)
{
    membros.append({chave, v});
    return *this;
}

NoJson &NoJson::append(const NoJson &v)
{
    itens.append(v);
    return *this;
}

namespace {

QString textoEscapado(const QString &t)
{
    QString o;
    o.reserve(t.size() + 2);
    o += QLatin1Char('"');
    for (const QChar ch : t) {
        switch (ch.unicode()) {
        case '"':
            o += QLatin1String("\\\"");
            break;
        case '\\':
            o += QLatin1String("\\\\");
            break;
        case '\n':
            o += QLatin1String("\\n");
            break;
        case '\r':
            o += QLatin1String("\\r");
            break;
        case '\t':
            o += QLatin1String("\\t");
            break;
        case '\b':
            o += QLatin1String("\\b");
            break;
        case '\f':
            o += QLatin1String("\\f");
            break;
        default:
            if (ch.unicode() < 0x20)
                o += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                o += ch;
        }
    }
    o += QLatin1Char('"');
    return o;
}

void escreve(const NoJson &n, QString &o, int nivel, bool indentado)
{
    const QString margem = indentado ? QString(4 * (nivel + 1), QLatin1Char(' ')) : QString();
    const QString fim = indentado ? QString(4 * nivel, QLatin1Char(' ')) : QString();
    const QLatin1String quebra = indentado ? QLatin1String("\n") : QLatin1String("");
    switch (n.tipo) {
    case NoJson::Tipo::Nulo:
        o += QLatin1String("null");
        return;
    case NoJson::Tipo::Texto:
        o += textoEscapado(n.valor);
        return;
    case NoJson::Tipo::Numero:
    case NoJson::Tipo::Logico:
        o += n.valor;
        return;
    case NoJson::Tipo::Objeto:
        if (n.membros.isEmpty()) {
            o += QLatin1String("{}");
            return;
        }
        o += QLatin1Char('{') + quebra;
        for (qsizetype i = 0; i < n.membros.size(); ++i) {
            o += margem + textoEscapado(n.membros.at(i).first) + (indentado ? QLatin1String(": ") : QLatin1String(":"));
            escreve(n.membros.at(i).second, o, nivel + 1, indentado);
            o += (i + 1 < n.membros.size() ? QLatin1String(",") : QLatin1String("")) + quebra;
        }
        o += fim + QLatin1Char('}');
        return;
    case NoJson::Tipo::Lista:
        if (n.itens.isEmpty()) {
            o += QLatin1String("[]");
            return;
        }
        o += QLatin1Char('[') + quebra;
        for (qsizetype i = 0; i < n.itens.size(); ++i) {
            o += margem;
            escreve(n.itens.at(i), o, nivel + 1, indentado);
            o += (i + 1 < n.itens.size() ? QLatin1String(",") : QLatin1String("")) + quebra;
        }
        o += fim + QLatin1Char(']');
        return;
    }
}

class Leitor
{
public:
    explicit Leitor(const QByteArray &t) : m_t(QString::fromUtf8(t)) {}

    NoJson documento()
    {
        NoJson n = valor(0);
        espacos();
        if (m_i != m_t.size())
            falha();
        return n;
    }

private:
    [[noreturn]] void falha() { throw core::Error(QStringLiteral("O texto não é um JSON válido.")); }
    void espacos()
    {
        while (m_i < m_t.size() && (m_t[m_i] == QLatin1Char(' ') || m_t[m_i] == QLatin1Char('\n') || m_t[m_i] == QLatin1Char('\r') || m_t[m_i] == QLatin1Char('\t')))
            ++m_i;
    }
    QChar atual() const { return m_i < m_t.size() ? m_t[m_i] : QChar(); }
    void espera(QChar c)
    {
        espacos();
        if (atual() != c)
            falha();
        ++m_i;
    }
    QString texto()
    {
        espera(QLatin1Char('"'));
        QString o;
        while (true) {
            if (m_i >= m_t.size())
                falha();
            const QChar c = m_t[m_i++];
            if (c == QLatin1Char('"'))
                return o;
            if (c.unicode() < 0x20)
                falha();
            if (c != QLatin1Char('\\')) {
                o += c;
                continue;
            }
            if (m_i >= m_t.size())
                falha();
            const QChar e = m_t[m_i++];
            switch (e.unicode()) {
            case '"': o += QLatin1Char('"'); break;
            case '\\': o += QLatin1Char('\\'); break;
            case '/': o += QLatin1Char('/'); break;
            case 'b': o += QLatin1Char('\b'); break;
            case 'f': o += QLatin1Char('\f'); break;
            case 'n': o += QLatin1Char('\n'); break;
            case 'r': o += QLatin1Char('\r'); break;
            case 't': o += QLatin1Char('\t'); break;
            case 'u': {
                bool ok = false;
                const uint u = m_t.mid(m_i, 4).toUInt(&ok, 16);
                if (!ok || m_t.mid(m_i, 4).size() != 4)
                    falha();
                m_i += 4;
                o += QChar(char16_t(u));
                break;
            }
            default:
                falha();
            }
        }
    }
    NoJson valor(int profundidade)
    {
        if (profundidade > 200)
            falha();
        espacos();
        const QChar c = atual();
        if (c == QLatin1Char('{')) {
            ++m_i;
            NoJson n = NoJson::objeto();
            espacos();
            if (atual() == QLatin1Char('}')) {
                ++m_i;
                return n;
            }
            while (true) {
                const QString chave = texto();
                espera(QLatin1Char(':'));
                n.add(chave, valor(profundidade + 1));
                espacos();
                if (atual() == QLatin1Char(',')) {
                    ++m_i;
                    continue;
                }
                espera(QLatin1Char('}'));
                return n;
            }
        }
        if (c == QLatin1Char('[')) {
            ++m_i;
            NoJson n = NoJson::lista();
            espacos();
            if (atual() == QLatin1Char(']')) {
                ++m_i;
                return n;
            }
            while (true) {
                n.append(valor(profundidade + 1));
                espacos();
                if (atual() == QLatin1Char(',')) {
                    ++m_i;
                    continue;
                }
                espera(QLatin1Char(']'));
                return n;
            }
        }
        if (c == QLatin1Char('"'))
            return NoJson::texto(texto());
        for (const char *palavra : {"true", "false", "null"}) {
            const QLatin1String p(palavra);
            if (QStringView(m_t).mid(m_i).startsWith(p)) {
                m_i += p.size();
                NoJson n;
                if (p != QLatin1String("null")) {
                    n.tipo = NoJson::Tipo::Logico;
                    n.valor = p;
                }
                return n;
            }
        }
        const qsizetype inicio = m_i;
        while (m_i < m_t.size() && QStringLiteral("+-.0123456789eE").contains(m_t[m_i]))
            ++m_i;
        bool ok = false;
        const QString numero = m_t.mid(inicio, m_i - inicio);
        numero.toDouble(&ok);
        if (!ok)
            falha();
        NoJson n;
        n.tipo = NoJson::Tipo::Numero;
        n.valor = numero;
        return n;
    }

    QString m_t;
    qsizetype m_i = 0;
};

bool buscarCampoJson(const NoJson &objeto, const QString &chave, QString &valor)
{
    for (const auto &[nome, v] : objeto.membros) {
        if (v.tipo == NoJson::Tipo::Objeto) {
            if (buscarCampoJson(v, chave, valor))
                return true;
        } else if (v.tipo == NoJson::Tipo::Lista) {
            if (v.itens.isEmpty())
                continue;
            if (v.itens.first().tipo != NoJson::Tipo::Objeto)
                throw core::Error(QStringLiteral("O primeiro elemento da lista não é um objeto."));
            if (buscarCampoJson(v.itens.first(), chave, valor))
                return true;
        } else if (nome.trimmed().compare(chave, Qt::CaseInsensitive) == 0) {
            valor = v.valor;
            if (!valor.isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace

QString NoJson::indentado() const
{
    QString o;
    escreve(*this, o, 0, true);
    return o;
}

QString NoJson::compacto() const
{
    QString o;
    escreve(*this, o, 0, false);
    return o;
}

NoJson lerJson(const QByteArray &texto, bool *ok)
{
    try {
        NoJson n = Leitor(texto).documento();
        if (ok)
            *ok = true;
        return n;
    } catch (const core::Error &) {
        if (ok)
            *ok = false;
        return NoJson();
    }
}

QString campoNaOrdem(const QByteArray &texto, const QString &chave)
{
    const NoJson n = Leitor(texto).documento();
    if (n.tipo != NoJson::Tipo::Objeto)
        throw core::Error(QStringLiteral("O texto não é um objeto JSON."));
    QString valor;
    return buscarCampoJson(n, chave, valor) ? valor : QString();
}

} // namespace korva::integrations::internal
