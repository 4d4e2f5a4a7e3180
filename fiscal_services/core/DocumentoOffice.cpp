/*
 * Fills placeholders set in double angle brackets in an .odt or .docx held in memory, and turns a
 * document file into PDF with an installed office program. Filling detects the format, opens the
 * zip package, passes its text parts through the XML filler and closes the package to get the new
 * bytes. The filler works on the joined text of a paragraph, because a placeholder may be split
 * over several runs. Keys of the field map must be in upper case, as camposDoRegistro makes them.
 * The PDF conversion is a separate path that starts from a file on disk.
 */
#include "fiscal_services/core/DocumentoOffice.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/xml/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <zip.h>

#include <list>
#include <memory>
#include <vector>

namespace korva::fiscal_services {

namespace {

const char *const kTextoOdf = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char *const kWord = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// A part larger than this is not a text of a model.
constexpr zip_uint64_t kMaiorParte = 64 * 1024 * 1024;

// Marked noreturn so that callers can use it as the last statement of a failure branch and go on
// relying on the checked value.
[[noreturn]] void documentoInvalido()
{
    throw core::Exception(QStringLiteral("O arquivo do modelo não é um documento ODF (.odt) ou OOXML (.docx) válido."));
}

// Discarding drops pending changes without writing them, which is what an exception before fecha
// needs.
struct FechaZip
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct LiberaFonte
{
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};

// The package of a document held in memory.
class Pacote
{
public:
    // Opening takes over one reference to the source only when it succeeds. On failure m_fonte
    // still holds the sole reference and frees it; on success the extra reference taken at the end
    // lets both the archive and m_fonte release theirs.
    explicit Pacote(const QByteArray &bytes) : m_bytes(bytes)
    {
        zip_error_t erro;
        zip_error_init(&erro);
        m_fonte.reset(zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &erro));
        zip_error_fini(&erro);
        if (!m_fonte)
            documentoInvalido();
        zip_error_init(&erro);
        m_zip.reset(zip_open_from_source(m_fonte.get(), ZIP_CHECKCONS, &erro));
        zip_error_fini(&erro);
        if (!m_zip)
            documentoInvalido();
        // The source stays ours after the package is closed: it then holds the new package.
        zip_source_keep(m_fonte.get());
    }

    bool contem(const char *nome) const { return zip_name_locate(m_zip.get(), nome, 0) >= 0; }

    // The size declared in the package is checked before the buffer is allocated, so an oversized
    // entry is refused without reserving its memory. A read that gives fewer bytes than declared
    // is an error too, since the buffer starts uninitialized.
    QByteArray le(zip_int64_t indice) const
    {
        zip_stat_t st;
        if (zip_stat_index(m_zip.get(), zip_uint64_t(indice), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaiorParte)
            documentoInvalido();
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> f(zip_fopen_index(m_zip.get(), zip_uint64_t(indice), 0), zip_fclose);
        if (!f)
            documentoInvalido();
        QByteArray dados(qsizetype(st.size), Qt::Uninitialized);
        if (zip_fread(f.get(), dados.data(), st.size) != zip_int64_t(st.size))
            documentoInvalido();
        return dados;
    }

    // A missing entry gives an empty array rather than an exception; formatoDocumento relies on
    // this for packages without a mimetype entry.
    QByteArray le(const char *nome) const
    {
        const zip_int64_t i = zip_name_locate(m_zip.get(), nome, 0);
        return i < 0 ? QByteArray() : le(i);
    }

    std::vector<QString> nomes() const
    {
        std::vector<QString> lista;
        const zip_int64_t n = zip_get_num_entries(m_zip.get(), 0);
        for (zip_int64_t i = 0; i < n; ++i)
            lista.push_back(QString::fromUtf8(zip_get_name(m_zip.get(), zip_uint64_t(i), 0)));
        return lista;
    }

    // Replaces an entry that must already exist; a new name is refused. libzip reads the new data
    // only when the package is closed, so the bytes are kept in m_novos until then.
    void substitui(const QString &nome, QByteArray dados)
    {
        m_novos.push_back(std::move(dados));
        const QByteArray &d = m_novos.back();
        const QByteArray n = nome.toUtf8();
        const zip_int64_t i = zip_name_locate(m_zip.get(), n.constData(), 0);
        zip_source_t *s = zip_source_buffer(m_zip.get(), d.constData(), zip_uint64_t(d.size()), 0);
        // zip_file_replace takes ownership of the source only when it succeeds, so on each failure
        // path it has to be freed here.
        if (i < 0 || !s || zip_file_replace(m_zip.get(), zip_uint64_t(i), s, 0) != 0) {
            if (s)
                zip_source_free(s);
            documentoInvalido();
        }
    }

    // Writes the package with its changes and gives its bytes.
    QByteArray fecha()
    {
        // A successful zip_close has already freed the archive, hence the release instead of a
        // reset, which would free it twice. When it fails the archive stays valid and m_zip
        // discards it. After this call the object can no longer read or replace entries.
        if (zip_close(m_zip.get()) != 0)
            documentoInvalido();
        (void)m_zip.release();
        zip_source_t *s = m_fonte.get();
        if (zip_source_open(s) != 0)
            documentoInvalido();
        zip_source_seek(s, 0, SEEK_END);
        const zip_int64_t tamanho = zip_source_tell(s);
        zip_source_seek(s, 0, SEEK_SET);
        QByteArray saida(qsizetype(tamanho > 0 ? tamanho : 0), Qt::Uninitialized);
        const zip_int64_t lidos = tamanho > 0 ? zip_source_read(s, saida.data(), zip_uint64_t(tamanho)) : 0;
        zip_source_close(s);
        if (lidos != tamanho)
            documentoInvalido();
        return saida;
    }

private:
    // Must stay declared before the source and the archive: libzip reads this buffer without
    // copying it, and members are destroyed in reverse order.
    QByteArray m_bytes;
    std::unique_ptr<zip_source_t, LiberaFonte> m_fonte;
    std::unique_ptr<zip_t, FechaZip> m_zip;
    // A list, because adding an element does not move the earlier ones, whose bytes the pending
    // sources point to.
    std::list<QByteArray> m_novos;
};

bool ehParagrafo(const xml::Node &n, FormatoOffice formato)
{
    if (!n.isElement())
        return false;
    if (formato == FormatoOffice::Odf)
        return n.matches("p", kTextoOdf) || n.matches("h", kTextoOdf);
    return n.matches("p", kWord);
}

// The runs of text of one paragraph, in document order, nested paragraphs left out (they are filled on
// their own).
void coletaTextos(const xml::Node &no, FormatoOffice formato, std::vector<xml::Node> &pedacos, std::vector<xml::Node> &aninhados)
{
    for (xml::Node filho = no.firstChild(); !filho.isNull() && filho.exists(); filho = filho.nextSibling()) {
        if (ehParagrafo(filho, formato)) {
            aninhados.push_back(filho);
            continue;
        }
        if (filho.nodeType() == xml::NodeType::Text || filho.nodeType() == xml::NodeType::CData) {
            // In OOXML only the text of w:t is the document's text (w:instrText is a field's code).
            if (formato == FormatoOffice::Odf || no.matches("t", kWord))
                pedacos.push_back(filho);
            continue;
        }
        if (filho.isElement())
            coletaTextos(filho, formato, pedacos, aninhados);
    }
}

// Returns the number of placeholders replaced, nested paragraphs included. Example with NOME =
// Ana: the runs "Sr. <<NO" and "ME>>," start at 0 and 8 and the match covers 4 to 12. The first
// run becomes "Sr. Ana" and the second keeps what follows offset 12 - 8 = 4, that is ",". The
// value therefore takes the formatting of the run where the placeholder begins.
int preencheParagrafo(const xml::Node &paragrafo, FormatoOffice formato, const QMap<QString, QString> &campos)
{
    static const QRegularExpression marcador(QStringLiteral("<<([^<>]+)>>"));
    std::vector<xml::Node> pedacos;
    std::vector<xml::Node> aninhados;
    coletaTextos(paragrafo, formato, pedacos, aninhados);
    int trocas = 0;
    for (const xml::Node &p : aninhados)
        trocas += preencheParagrafo(p, formato, campos);
    if (pedacos.empty())
        return trocas;

    std::vector<QString> textos;
    std::vector<int> inicios;
    QString junto;
    for (const xml::Node &p : pedacos) {
        inicios.push_back(int(junto.size()));
        textos.push_back(p.text());
        junto += textos.back();
    }
    // Positions count in the joined text, with fim one past the last character.
    struct Troca
    {
        int inicio, fim;
        QString valor;
    };
    std::vector<Troca> lista;
    for (auto it = marcador.globalMatch(junto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A name that is not in the map stays in the document as written. Matches are all
        // collected before any replacement, so a value that itself contains a placeholder is not
        // expanded.
        const auto campo = campos.constFind(m.captured(1).trimmed().toUpper());
        if (campo != campos.constEnd())
            lista.push_back({int(m.capturedStart()), int(m.capturedEnd()), *campo});
    }
    if (lista.empty())
        return trocas;
    // Finds the last run starting at or before the position. Empty runs share their start with the
    // next one, and searching from the end picks the run that really holds the character.
    const auto pedacoDe = [&inicios](int posicao) {
        std::size_t i = inicios.size() - 1;
        while (i > 0 && inicios[i] > posicao)
            --i;
        return i;
    };
    std::vector<bool> mudou(pedacos.size(), false);
    // From the last to the first, so that the positions of the earlier placeholders still hold.
    for (auto t = lista.rbegin(); t != lista.rend(); ++t) {
        const std::size_t a = pedacoDe(t->inicio);
        // The last character is looked up, not the end: a placeholder that closes exactly at the
        // end of a run would otherwise seem to reach into the next one.
        const std::size_t b = pedacoDe(t->fim - 1);
        const int deA = t->inicio - inicios[a];
        const int deB = t->fim - inicios[b];
        if (a == b) {
            textos[a] = textos[a].left(deA) + t->valor + textos[a].mid(deB);
        } else {
            textos[a] = textos[a].left(deA) + t->valor;
            for (std::size_t i = a + 1; i < b; ++i)
                textos[i].clear();
            textos[b] = textos[b].mid(deB);
            for (std::size_t i = a + 1; i <= b; ++i)
                mudou[i] = true;
        }
        mudou[a] = true;
        ++trocas;
    }
    // Runs without a replacement are not written back to the tree.
    for (std::size_t i = 0; i < pedacos.size(); ++i)
        if (mudou[i])
            pedacos[i].setText(textos[i]);
    return trocas;
}

// Goes down through tables, sections and other containers until it meets a paragraph, then leaves
// everything below it to preencheParagrafo, so nested paragraphs are not counted twice.
int preencheNo(const xml::Node &no, FormatoOffice formato, const QMap<QString, QString> &campos)
{
    int trocas = 0;
    for (xml::Node filho = no.firstChild(); !filho.isNull() && filho.exists(); filho = filho.nextSibling()) {
        if (ehParagrafo(filho, formato))
            trocas += preencheParagrafo(filho, formato, campos);
        else if (filho.isElement())
            trocas += preencheNo(filho, formato, campos);
    }
    return trocas;
}

// For Word, "word/header2.xml" is accepted and "word/comments.xml" is not, so placeholders in
// comments stay untouched.
bool parteDeTexto(const QString &nome, FormatoOffice formato)
{
    if (formato == FormatoOffice::Odf)
        return nome == QLatin1String("content.xml") || nome == QLatin1String("styles.xml");
    static const QRegularExpression partes(QStringLiteral("^word/(document|header[0-9]*|footer[0-9]*|footnotes|endnotes)\\.xml$"));
    return partes.match(nome).hasMatch();
}

} // namespace

// The two-byte test spares opening data that is not a zip. The mimetype is compared by its
// beginning, so text templates, whose type only adds a suffix, count as Odf too.
FormatoOffice formatoDocumento(const QByteArray &documento)
{
    if (!documento.startsWith("PK"))
        return FormatoOffice::Desconhecido;
    try {
        Pacote pacote(documento);
        if (pacote.le("mimetype").trimmed().startsWith("application/vnd.oasis.opendocument.text"))
            return FormatoOffice::Odf;
        if (pacote.contem("[Content_Types].xml") && pacote.contem("word/document.xml"))
            return FormatoOffice::Ooxml;
    } catch (const core::Exception &) {
    }
    return FormatoOffice::Desconhecido;
}

// If two fields have names that differ only in case, the later one wins.
QMap<QString, QString> camposDoRegistro(const dataset::DataSet &registro)
{
    QMap<QString, QString> campos;
    for (int i = 0; i < registro.FieldCount(); ++i) {
        const dataset::Field &f = registro.Fields(i);
        campos.insert(f.FieldName().toUpper(), f.AsString());
    }
    return campos;
}

// The count goes to trocas when the pointer is not null. Parser errors are turned into the same
// message as a damaged package.
QByteArray preencheParteXml(const QByteArray &xml, FormatoOffice formato, const QMap<QString, QString> &campos, int *trocas)
{
    xml::Document doc;
    try {
        doc = xml::Document::parse(xml);
    } catch (const core::Error &) {
        documentoInvalido();
    }
    if (doc.isNull() || doc.documentElement().isNull())
        documentoInvalido();
    const int n = preencheNo(doc.documentElement(), formato, campos);
    if (trocas)
        *trocas = n;
    // An unchanged part is given back byte for byte.
    return n == 0 ? xml : doc.toXml();
}

// Parts without a replacement are left as they are in the package. One unreadable text part makes
// the whole call throw, so no partly filled document is returned.
QByteArray preencheDocumento(const QByteArray &modelo, const QMap<QString, QString> &campos)
{
    const FormatoOffice formato = formatoDocumento(modelo);
    if (formato == FormatoOffice::Desconhecido)
        documentoInvalido();
    Pacote pacote(modelo);
    for (const QString &nome : pacote.nomes()) {
        if (!parteDeTexto(nome, formato))
            continue;
        int trocas = 0;
        QByteArray preenchida = preencheParteXml(pacote.le(nome.toUtf8().constData()), formato, campos, &trocas);
        if (trocas > 0)
            pacote.substitui(nome, std::move(preenchida));
    }
    return pacote.fecha();
}

// Gives an empty string when neither program is on the search path.
QString conversorPdf()
{
    for (const char *nome : {"soffice", "libreoffice"}) {
        const QString caminho = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        if (!caminho.isEmpty())
            return caminho;
    }
    return QString();
}

QByteArray converteParaPdf(const QString &arquivo, int limiteMs)
{
    const QString programa = conversorPdf();
    if (programa.isEmpty())
        throw core::Exception(QStringLiteral("Não existe nenhum Software necessário para visualizar o documento!\r"
                                             "Verifique a instalação do Microsoft Office ou OpenOffice"));
    // Holds both the profile and the PDF and is deleted on leaving the function, so the result is
    // read into memory before returning. Being declared before the process, it outlives it.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw core::Exception(QStringLiteral("Não foi possível preparar a pasta temporária da conversão para PDF."));
    QProcess processo;
    // A profile of its own, so that an office program the user has open does not take the conversion.
    processo.start(programa, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(pasta.filePath(QStringLiteral("perfil"))).toString(),
                              QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                              QStringLiteral("--outdir"), pasta.path(), arquivo});
    if (!processo.waitForFinished(limiteMs)) {
        processo.kill();
        // Waits for the killed program to go before its folder is removed.
        processo.waitForFinished(5000);
        throw core::Exception(QStringLiteral("A conversão do documento para PDF não terminou no tempo esperado."));
    }
    // The converter replaces only the last extension: "boleto.v2.odt" gives "boleto.v2.pdf", hence
    // completeBaseName and not baseName.
    QFile pdf(pasta.filePath(QFileInfo(arquivo).completeBaseName() + QStringLiteral(".pdf")));
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0 || !pdf.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("Não foi possível converter o documento para PDF."));
    return pdf.readAll();
}

} // namespace korva::fiscal_services
