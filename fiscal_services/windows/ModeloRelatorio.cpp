#include "fiscal_services/windows/ModeloRelatorio.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"
#include "platform/reports/Report.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace korva::fiscal_services {

namespace {

[[noreturn]] void invalido(const QString &motivo)
{
    throw core::Exception(QStringLiteral("Modelo de relatório inválido: ") + motivo);
}

// A measure of the template: a number from 0 to 2000 mm.
double medida(const QJsonObject &o, const char *nome, double padrao, const QString &onde)
{
    const QJsonValue v = o.value(QLatin1String(nome));
    if (v.isUndefined())
        return padrao;
    if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 2000)
        invalido(QStringLiteral("\"%1\" de %2 deve ser um número de 0 a 2000 mm.").arg(QLatin1String(nome), onde));
    return v.toDouble();
}

Qt::Alignment alinhamento(const QString &texto, const QString &onde)
{
    if (texto.isEmpty() || texto == QLatin1String("esquerda"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (texto == QLatin1String("direita"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (texto == QLatin1String("centro"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    invalido(QStringLiteral("alinhamento \"%1\" de %2 (use esquerda, direita ou centro).").arg(texto, onde));
}

ElementoRelatorio leElemento(const QJsonObject &o, const QString &onde)
{
    ElementoRelatorio e;
    if (o.contains(QLatin1String("texto"))) {
        e.tipo = ElementoRelatorio::Texto;
        e.conteudo = o.value(QLatin1String("texto")).toString();
    } else if (o.contains(QLatin1String("campo"))) {
        e.tipo = ElementoRelatorio::Campo;
        e.conteudo = o.value(QLatin1String("campo")).toString().trimmed();
        if (e.conteudo.isEmpty())
            invalido(QStringLiteral("campo sem nome em %1.").arg(onde));
        e.formato = o.value(QLatin1String("formato")).toString();
    } else if (o.contains(QLatin1String("imagem"))) {
        e.tipo = ElementoRelatorio::Imagem;
        e.conteudo = o.value(QLatin1String("imagem")).toString().trimmed();
        if (e.conteudo.isEmpty())
            invalido(QStringLiteral("imagem sem o campo que a guarda em %1.").arg(onde));
    } else if (o.contains(QLatin1String("linha"))) {
        const QString l = o.value(QLatin1String("linha")).toString();
        if (l != QLatin1String("horizontal") && l != QLatin1String("vertical"))
            invalido(QStringLiteral("linha \"%1\" de %2 (use horizontal ou vertical).").arg(l, onde));
        e.tipo = l == QLatin1String("horizontal") ? ElementoRelatorio::LinhaHorizontal : ElementoRelatorio::LinhaVertical;
    } else if (o.contains(QLatin1String("retangulo"))) {
        e.tipo = ElementoRelatorio::Retangulo;
    } else {
        invalido(QStringLiteral("elemento de %1 sem texto, campo, imagem, linha ou retângulo.").arg(onde));
    }
    e.caixa = QRectF(medida(o, "x", 0, onde), medida(o, "y", 0, onde), medida(o, "largura", 0, onde), medida(o, "altura", 0, onde));
    e.fonte = medida(o, "fonte", 8, onde);
    if (e.fonte < 4 || e.fonte > 72)
        invalido(QStringLiteral("\"fonte\" de %1 deve ser de 4 a 72 pontos.").arg(onde));
    e.negrito = o.value(QLatin1String("negrito")).toBool();
    e.multilinha = o.value(QLatin1String("multilinha")).toBool();
    e.alinhamento = alinhamento(o.value(QLatin1String("alinhamento")).toString(), onde);
    return e;
}

BandaRelatorio::Tipo tipoBanda(const QString &texto, const QString &onde)
{
    static const QMap<QString, BandaRelatorio::Tipo> tipos{{QStringLiteral("cabecalho"), BandaRelatorio::Cabecalho},
                                                            {QStringLiteral("titulo"), BandaRelatorio::Titulo},
                                                            {QStringLiteral("detalhe"), BandaRelatorio::Detalhe},
                                                            {QStringLiteral("resumo"), BandaRelatorio::Resumo},
                                                            {QStringLiteral("rodape"), BandaRelatorio::Rodape}};
    const auto it = tipos.constFind(texto);
    if (it == tipos.constEnd())
        invalido(QStringLiteral("tipo \"%1\" de %2 (use cabecalho, titulo, detalhe, resumo ou rodape).").arg(texto, onde));
    return *it;
}

// The data sources of one print, and the record each band reads.
class Leitor
{
public:
    explicit Leitor(const QMap<QString, dataset::DataSet *> &fontes)
    {
        for (auto it = fontes.constBegin(); it != fontes.constEnd(); ++it)
            if (it.value())
                m_fontes.insert(it.key().toUpper(), it.value());
    }

    dataset::DataSet *fonte(const QString &nome) const { return m_fontes.value(nome.toUpper()); }
    // The source whose records the details are walking: a header or footer printed meanwhile reads its
    // current record and never moves it.
    void percorre(dataset::DataSet *fonte) const { m_percorrida = fonte; }

    // The field "FONTE.CAMPO" or "CAMPO" as the band reads it; null when there is none.
    const dataset::Field *campo(const QString &referencia, const QString &dadosDaBanda) const
    {
        const int ponto = referencia.indexOf(QLatin1Char('.'));
        if (ponto > 0) {
            dataset::DataSet *d = fonte(referencia.left(ponto));
            return d && registro(d, dadosDaBanda) ? d->FindField(referencia.mid(ponto + 1)) : nullptr;
        }
        if (dataset::DataSet *d = fonte(dadosDaBanda); d && registro(d, dadosDaBanda))
            if (const dataset::Field *f = d->FindField(referencia))
                return f;
        for (dataset::DataSet *d : m_fontes)
            if (const dataset::Field *f = d->FindField(referencia); f && registro(d, dadosDaBanda))
                return f;
        return nullptr;
    }

private:
    // Puts a source other than the band's own on its first record; false when it has none.
    bool registro(dataset::DataSet *d, const QString &dadosDaBanda) const
    {
        if (!d->Active() || d->IsEmpty())
            return false;
        if (d != fonte(dadosDaBanda) && d != m_percorrida)
            d->First();
        return true;
    }

    QMap<QString, dataset::DataSet *> m_fontes;
    mutable dataset::DataSet *m_percorrida = nullptr;
};

QString textoDoCampo(const dataset::Field &f, const QString &formato)
{
    const QVariant v = f.Value();
    if (formato.isEmpty() || v.isNull())
        return f.AsString();
    const int tipo = v.metaType().id();
    if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime)
        return formats::FormatDateTime(formato, f.AsDateTime());
    bool numero = false;
    v.toDouble(&numero);
    return numero ? formats::FormatFloat(formato, f.AsFloat()) : f.AsString();
}

// The picture a field holds: an image value, or the bytes of a PNG, JPEG or BMP file; null when it holds none.
QImage imagemDoCampo(const dataset::Field &f)
{
    const QVariant v = f.Value();
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QImage)
        return v.value<QImage>();
    return QImage::fromData(v.toByteArray());
}

// The picture fitted whole into the box, centred, keeping its proportions.
QRectF caixaDaImagem(const QSizeF &imagem, const QRectF &caixa)
{
    QRectF r(QPointF(), imagem.scaled(caixa.size(), Qt::KeepAspectRatio));
    r.moveCenter(caixa.center());
    return r;
}

const QString kPaginas = QStringLiteral("<<PAGINAS>>");

class Montagem
{
public:
    Montagem(const ModeloRelatorio &modelo, const Leitor &leitor) : m_modelo(modelo), m_leitor(leitor) {}

    std::vector<reports::Page> paginas()
    {
        const auto bandasDo = [this](BandaRelatorio::Tipo tipo) {
            std::vector<const BandaRelatorio *> lista;
            for (const BandaRelatorio &b : m_modelo.bandas())
                if (b.tipo == tipo)
                    lista.push_back(&b);
            return lista;
        };
        m_rodapes = bandasDo(BandaRelatorio::Rodape);
        m_cabecalhos = bandasDo(BandaRelatorio::Cabecalho);
        novaPagina();
        for (const BandaRelatorio *b : bandasDo(BandaRelatorio::Titulo))
            coloca(*b);
        for (const BandaRelatorio &b : m_modelo.bandas()) {
            if (b.tipo != BandaRelatorio::Detalhe)
                continue;
            dataset::DataSet *d = m_leitor.fonte(b.dados);
            if (!d || !d->Active())
                continue;
            m_leitor.percorre(d);
            for (d->First(); !d->Eof(); d->Next())
                coloca(b);
            m_leitor.percorre(nullptr);
        }
        for (const BandaRelatorio *b : bandasDo(BandaRelatorio::Resumo))
            coloca(*b);
        fechaPagina();
        const QString total = QString::number(m_paginas.size());
        for (reports::Page &p : m_paginas)
            for (reports::DrawOp &op : p.ops)
                op.text.replace(kPaginas, total);
        return std::move(m_paginas);
    }

private:
    double alturaRodape() const
    {
        double h = 0;
        for (const BandaRelatorio *b : m_rodapes)
            h += b->altura;
        return h;
    }
    double limite() const { return m_modelo.pagina().height() - m_modelo.margens().bottom() - alturaRodape(); }

    void novaPagina()
    {
        m_paginas.emplace_back();
        m_y = m_modelo.margens().top();
        for (const BandaRelatorio *b : m_cabecalhos)
            desenha(*b);
    }

    void fechaPagina()
    {
        m_y = limite();
        for (const BandaRelatorio *b : m_rodapes)
            desenha(*b);
    }

    void coloca(const BandaRelatorio &b)
    {
        // A band taller than a whole page is cut at its foot rather than pushed on for ever.
        if (m_y + altura(b) > limite() + 1e-9 && m_y > m_modelo.margens().top() + alturaCabecalhos() + 1e-9) {
            fechaPagina();
            novaPagina();
        }
        desenha(b);
    }

    double alturaCabecalhos() const
    {
        double h = 0;
        for (const BandaRelatorio *b : m_cabecalhos)
            h += b->altura;
        return h;
    }

    static QFont fonte(const ElementoRelatorio &e)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(e.fonte);
        f.setBold(e.negrito);
        return f;
    }

    QString textoDe(const ElementoRelatorio &e, const BandaRelatorio &b) const
    {
        if (e.tipo == ElementoRelatorio::Texto)
            return preenche(e.conteudo, b);
        const dataset::Field *f = m_leitor.campo(e.conteudo, b.dados);
        return f ? textoDoCampo(*f, e.formato) : QString();
    }

    // The height of a multi-line element with its text: its box, or the lines it needs when they are more.
    static double alturaElemento(const ElementoRelatorio &e, const QString &texto)
    {
        return std::max(e.caixa.height(), reports::wrappedTextHeight(fonte(e), texto, e.caixa.width()));
    }

    // The band's height on the current record: its own, or more when a multi-line element needs it.
    double altura(const BandaRelatorio &b) const
    {
        double h = b.altura;
        for (const ElementoRelatorio &e : b.elementos)
            if (e.multilinha && (e.tipo == ElementoRelatorio::Texto || e.tipo == ElementoRelatorio::Campo))
                h = std::max(h, e.caixa.top() + alturaElemento(e, textoDe(e, b)));
        return h;
    }

    QString preenche(const QString &texto, const BandaRelatorio &b) const
    {
        static const QRegularExpression marcador(QStringLiteral("<<([^<>]+)>>"));
        QString saida;
        qsizetype fim = 0;
        for (auto it = marcador.globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            saida += texto.mid(fim, m.capturedStart() - fim);
            const QString nome = m.captured(1).trimmed();
            if (nome.compare(QLatin1String("PAGINA"), Qt::CaseInsensitive) == 0)
                saida += QString::number(m_paginas.size());
            else if (nome.compare(QLatin1String("PAGINAS"), Qt::CaseInsensitive) == 0)
                saida += kPaginas;
            else if (const dataset::Field *f = m_leitor.campo(nome, b.dados))
                saida += f->AsString();
            else
                saida += m.captured(0);
            fim = m.capturedEnd();
        }
        return saida + texto.mid(fim);
    }

    void desenha(const BandaRelatorio &b)
    {
        const double alturaBanda = altura(b);
        reports::Page &pagina = m_paginas.back();
        const QPointF origem(m_modelo.margens().left(), m_y);
        for (const ElementoRelatorio &e : b.elementos) {
            reports::DrawOp op;
            op.rect = e.caixa.translated(origem);
            switch (e.tipo) {
            case ElementoRelatorio::Texto:
            case ElementoRelatorio::Campo: {
                op.kind = reports::DrawOp::Text;
                op.text = textoDe(e, b);
                op.font = fonte(e);
                op.alignment = e.alinhamento;
                if (e.multilinha) {
                    op.wordWrap = true;
                    op.rect.setHeight(alturaElemento(e, op.text));
                }
                break;
            }
            case ElementoRelatorio::Imagem: {
                const dataset::Field *f = m_leitor.campo(e.conteudo, b.dados);
                const QImage imagem = f ? imagemDoCampo(*f) : QImage();
                if (imagem.isNull() || op.rect.isEmpty())
                    continue;
                op.kind = reports::DrawOp::Image;
                op.image = imagem;
                op.rect = caixaDaImagem(QSizeF(imagem.size()), op.rect);
                break;
            }
            case ElementoRelatorio::LinhaHorizontal:
                op.kind = reports::DrawOp::Line;
                op.rect.setHeight(0);
                break;
            case ElementoRelatorio::LinhaVertical:
                op.kind = reports::DrawOp::Line;
                op.rect.setWidth(0);
                break;
            case ElementoRelatorio::Retangulo:
                op.kind = reports::DrawOp::Rect;
                break;
            }
            pagina.ops.push_back(std::move(op));
        }
        m_y += alturaBanda;
    }

    const ModeloRelatorio &m_modelo;
    const Leitor &m_leitor;
    std::vector<const BandaRelatorio *> m_rodapes;
    std::vector<const BandaRelatorio *> m_cabecalhos;
    std::vector<reports::Page> m_paginas;
    double m_y = 0;
};

} // namespace

ModeloRelatorio ModeloRelatorio::ler(const QByteArray &texto)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &erro);
    if (erro.error != QJsonParseError::NoError)
        invalido(QStringLiteral("texto JSON incorreto na posição %1.").arg(erro.offset + 1));
    const QJsonObject raiz = doc.object();
    if (raiz.value(QLatin1String("formato")).toString() != QLatin1String("korva-relatorio"))
        invalido(QStringLiteral("\"formato\" deve ser \"korva-relatorio\"."));
    if (raiz.value(QLatin1String("versao")).toInt(1) != 1)
        invalido(QStringLiteral("versão %1 não suportada.").arg(raiz.value(QLatin1String("versao")).toInt()));
    ModeloRelatorio m;
    m.m_titulo = raiz.value(QLatin1String("titulo")).toString();
    const QJsonObject pagina = raiz.value(QLatin1String("pagina")).toObject();
    m.m_pagina = QSizeF(medida(pagina, "largura", 210, QStringLiteral("pagina")), medida(pagina, "altura", 297, QStringLiteral("pagina")));
    if (m.m_pagina.width() < 20 || m.m_pagina.height() < 20)
        invalido(QStringLiteral("a página deve ter ao menos 20 por 20 mm."));
    if (pagina.contains(QLatin1String("margens"))) {
        const QJsonArray mg = pagina.value(QLatin1String("margens")).toArray();
        if (mg.size() != 4)
            invalido(QStringLiteral("\"margens\" deve ter quatro números (esquerda, topo, direita, base)."));
        for (const QJsonValue &v : mg)
            if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 100)
                invalido(QStringLiteral("as margens devem ser de 0 a 100 mm."));
        m.m_margens = QMarginsF(mg[0].toDouble(), mg[1].toDouble(), mg[2].toDouble(), mg[3].toDouble());
    }
    const QJsonArray bandas = raiz.value(QLatin1String("bandas")).toArray();
    double fixas = 0;
    for (int i = 0; i < bandas.size(); ++i) {
        const QJsonObject ob = bandas[i].toObject();
        const QString onde = QStringLiteral("banda %1").arg(i + 1);
        BandaRelatorio b;
        b.tipo = tipoBanda(ob.value(QLatin1String("tipo")).toString(), onde);
        b.dados = ob.value(QLatin1String("dados")).toString().trimmed();
        if (b.tipo == BandaRelatorio::Detalhe && b.dados.isEmpty())
            invalido(QStringLiteral("a %1 é de detalhe e não diz seus \"dados\".").arg(onde));
        b.altura = medida(ob, "altura", 0, onde);
        const QJsonArray elementos = ob.value(QLatin1String("elementos")).toArray();
        for (int j = 0; j < elementos.size(); ++j)
            b.elementos.push_back(leElemento(elementos[j].toObject(), QStringLiteral("%1, elemento %2").arg(onde).arg(j + 1)));
        if (b.tipo == BandaRelatorio::Cabecalho || b.tipo == BandaRelatorio::Rodape)
            fixas += b.altura;
        m.m_bandas.push_back(std::move(b));
    }
    if (fixas >= m.m_pagina.height() - m.m_margens.top() - m.m_margens.bottom())
        invalido(QStringLiteral("cabeçalho e rodapé não deixam espaço na página."));
    return m;
}

std::unique_ptr<reports::Report> ModeloRelatorio::monta(const QMap<QString, dataset::DataSet *> &fontes) const
{
    const Leitor leitor(fontes);
    auto report = std::make_unique<reports::Report>();
    report->SetTitle(m_titulo);
    report->SetDrawnPages(Montagem(*this, leitor).paginas(), m_pagina);
    return report;
}

QByteArray ModeloRelatorio::pdf(const QMap<QString, dataset::DataSet *> &fontes) const
{
    const std::unique_ptr<reports::Report> report = monta(fontes);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString erro;
    if (!report->ExportToPdf(buffer, &erro))
        throw core::Exception(QStringLiteral("Não foi possível gerar o PDF do relatório: ") + erro);
    return bytes;
}

} // namespace korva::fiscal_services
