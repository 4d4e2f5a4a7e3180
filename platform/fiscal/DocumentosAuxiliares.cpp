/*
 * Connects the fiscal components to the functions that draw and print their documents, which other
 * code installs in one process-wide table. An export or print call first gathers the options
 * (print settings, a registered cancellation, and for the NFC-e the consultation addresses), then
 * has the XML rendered to PDF bytes, and finally writes them to a file or passes them to the
 * printer function. The table is shared between threads under a mutex. A renderer, and for
 * printing the printer function, must be installed before the call, or DocumentoAuxiliarError is
 * raised.
 */
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <array>
#include <mutex>

namespace korva::fiscal {

namespace {

// The one mutex guards both the renderers and the printer. The array is indexed by the value of
// DocumentoAuxiliar, so its size must grow with that enum.
struct Tabela
{
    std::mutex mutex;
    std::array<RenderizadorDocumento, 4> renderizadores;
    ImpressoraPdf impressora;
};

// Being a local static, the table is built at first use, so a renderer can be installed even while
// other globals are still being initialised.
Tabela &tabela()
{
    static Tabela t;
    return t;
}

// The access key of a document: the Id of its infNFe / infCte / infMDFe ("NFe" and the 44 characters of the key).
QString chaveDoDocumento(const QByteArray &xml)
{
    // The Id must sit in the same tag as the inf element, since [^>]* cannot cross its end. The
    // prefix stays outside the capture: Id="NFe" plus the key yields just the key. The element is
    // spelled infCte, its Id prefix CTe.
    static const QRegularExpression id(
        QStringLiteral("<inf(?:NFe|Cte|MDFe)\\b[^>]*\\bId=\"(?:NFe|CTe|MDFe)(%1)\"").arg(QLatin1String(PadraoChaveAcesso)));
    const QRegularExpressionMatch m = id.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

// A processed cancellation event (110111) of that key whose registration was accepted (135, 155); the
// registration is retEvento in the NF-e's layout, retEventoCTe and retEventoMDFe in the CT-e's and the MDF-e's.
bool cancelamentoRegistrado(const QByteArray &xml, const QString &chave)
{
    static const QRegularExpression tipo(QStringLiteral("<(?:\\w+:)?tpEvento>\\s*110111\\s*<"));
    // The shortest match across line breaks takes one registration at a time, so the status and
    // the key tested below come from the same block. A status outside these blocks, such as that
    // of a batch, is not read.
    static const QRegularExpression evento(QStringLiteral("<(?:\\w+:)?retEvento(?:CTe|MDFe)?\\b.*?</(?:\\w+:)?retEvento(?:CTe|MDFe)?>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression stat(QStringLiteral("<(?:\\w+:)?cStat>\\s*(\\d+)\\s*<"));
    const QString texto = QString::fromUtf8(xml);
    if (!tipo.match(texto).hasMatch())
        return false;
    for (auto it = evento.globalMatch(texto); it.hasNext();) {
        const QString ret = it.next().captured(0);
        const QString cStat = stat.match(ret).captured(1);
        // An empty chave accepts a registration of whatever key; otherwise the key must appear
        // somewhere in the block.
        if ((chave.isEmpty() || ret.contains(chave)) && (cStat == QLatin1String("135") || cStat == QLatin1String("155")))
            return true;
    }
    return false;
}

} // namespace

QString NomeDocumentoAuxiliar(DocumentoAuxiliar tipo)
{
    switch (tipo) {
    case DocumentoAuxiliar::Danfe: return QStringLiteral("DANFE");
    case DocumentoAuxiliar::Danfce: return QStringLiteral("DANFCE");
    case DocumentoAuxiliar::Dacte: return QStringLiteral("DACTE");
    case DocumentoAuxiliar::Damdfe: return QStringLiteral("DAMDFE");
    }
    // Reached for a value outside the enum.
    return QString();
}

// Replaces what was installed for that kind; renders already under way keep the copy they took.
void instalaRenderizador(DocumentoAuxiliar tipo, RenderizadorDocumento renderizador)
{
    std::lock_guard<std::mutex> lock(tabela().mutex);
    tabela().renderizadores[std::size_t(tipo)] = std::move(renderizador);
}

void instalaImpressoraPdf(ImpressoraPdf impressora)
{
    std::lock_guard<std::mutex> lock(tabela().mutex);
    tabela().impressora = std::move(impressora);
}

QByteArray renderizaDocumentoAuxiliar(DocumentoAuxiliar tipo, const QByteArray &xml, const OpcoesDocumentoAuxiliar &opcoes)
{
    // The function is copied under the lock and called after its release. Rendering can be slow,
    // and a renderer that called back into this table would block forever on a mutex that is not
    // recursive.
    RenderizadorDocumento renderizador;
    {
        std::lock_guard<std::mutex> lock(tabela().mutex);
        renderizador = tabela().renderizadores[std::size_t(tipo)];
    }
    // Calling an empty std::function would raise std::bad_function_call, without a message fit for
    // the user.
    if (!renderizador)
        throw DocumentoAuxiliarError(QStringLiteral("A geração do %1 não está disponível nesta instalação.").arg(NomeDocumentoAuxiliar(tipo)));
    if (xml.trimmed().isEmpty())
        throw DocumentoAuxiliarError(QStringLiteral("O XML do documento para o %1 está vazio.").arg(NomeDocumentoAuxiliar(tipo)));
    return renderizador(xml, opcoes);
}

void imprimePdfDocumento(const QByteArray &pdf, const QString &impressora, const QString &titulo)
{
    // Copied out of the lock for the same reason as the renderer.
    ImpressoraPdf funcao;
    {
        std::lock_guard<std::mutex> lock(tabela().mutex);
        funcao = tabela().impressora;
    }
    if (!funcao)
        throw DocumentoAuxiliarError(QStringLiteral("A impressão de documentos não está disponível nesta instalação."));
    funcao(pdf, impressora, titulo);
}

void gravaPdfDocumento(const QByteArray &pdf, const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        throw DocumentoAuxiliarError(QStringLiteral("O arquivo de destino do PDF não foi informado."));
    QSaveFile file(arquivo);
    // The chain stops at the first failure, a short write included. commit() is then not reached,
    // and QSaveFile discards its temporary file when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw DocumentoAuxiliarError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo));
}

OpcoesDocumentoAuxiliar TspdComponent::opcoesDocumento(const QByteArray &xml) const
{
    OpcoesDocumentoAuxiliar opcoes;
    // PrintSettings() needs a non-const object, while this method is const for its callers.
    opcoes.impressao = const_cast<TspdComponent *>(this)->PrintSettings();
    const QString chave = chaveDoDocumento(xml);
    if (!chave.isEmpty() && !DiretorioXml.trimmed().isEmpty()) {
        // The event is looked up by name, the key followed by "-caneve.xml", in DiretorioXml.
        // Without a key or a folder the document counts as not cancelled.
        QFile evento(QDir(DiretorioXml).filePath(chave + QStringLiteral("-caneve.xml")));
        // A missing file has size 0, passes the size test and then fails to open, so cancelado
        // keeps its default of false. A file above 4 MiB (4,194,304 bytes) is not read and gives
        // the same result.
        if (evento.size() <= 4 * 1024 * 1024 && evento.open(QIODevice::ReadOnly))
            opcoes.cancelado = cancelamentoRegistrado(evento.readAll(), chave);
    }
    return opcoes;
}

void TspdComponent::exportarDocumento(DocumentoAuxiliar tipo, const QString &xml, const OpcoesDocumentoAuxiliar &opcoes, int formato,
                                      const QString &arquivo) const
{
    // The format and the target are checked before rendering, so a bad argument costs no PDF
    // generation.
    if (formato != 1)
        throw DocumentoAuxiliarError(QStringLiteral("Formato de exportação do %1 não suportado: %2 (só o PDF, 1).")
                                         .arg(NomeDocumentoAuxiliar(tipo))
                                         .arg(formato));
    if (arquivo.trimmed().isEmpty())
        throw DocumentoAuxiliarError(QStringLiteral("O arquivo de destino do %1 não foi informado.").arg(NomeDocumentoAuxiliar(tipo)));
    gravaPdfDocumento(renderizaDocumentoAuxiliar(tipo, xml.toUtf8(), opcoes), arquivo);
}

void TspdComponent::imprimirDocumento(DocumentoAuxiliar tipo, const QString &xml, const OpcoesDocumentoAuxiliar &opcoes,
                                      const QString &impressora) const
{
    const QByteArray texto = xml.toUtf8();
    const QByteArray pdf = renderizaDocumentoAuxiliar(tipo, texto, opcoes);
    const QString chave = chaveDoDocumento(texto);
    // The job's title is the document's name and key, as in "DANFE" followed by the 44 characters,
    // or the name alone when the XML has no recognisable key.
    imprimePdfDocumento(pdf, impressora.trimmed(), NomeDocumentoAuxiliar(tipo) + (chave.isEmpty() ? QString() : QLatin1Char(' ') + chave));
}

void TspdNFe::ExportarDanfe(const QString &, const QString &xml, const QString &, int formato, const QString &arquivo, bool)
{
    // The unnamed parameters have no effect here. The options are worked out from the same XML
    // that is rendered.
    exportarDocumento(DocumentoAuxiliar::Danfe, xml, opcoesDocumento(xml.toUtf8()), formato, arquivo);
}

void TspdNFe::ImprimirDanfe(const QString &, const QString &xml, const QString &, const QString &impressora)
{
    imprimirDocumento(DocumentoAuxiliar::Danfe, xml, opcoesDocumento(xml.toUtf8()), impressora);
}

OpcoesDocumentoAuxiliar TspdNFCe::opcoesDanfce(const QString &xml) const
{
    const QByteArray texto = xml.toUtf8();
    OpcoesDocumentoAuxiliar opcoes = opcoesDocumento(texto);
    // The state's consultation addresses, for an NFC-e whose XML does not carry them.
    const QString uf = UfPorCodigo(chaveDoDocumento(texto).left(2));
    // With no server table or no known state both addresses stay empty, and the document is still
    // rendered.
    if (Servidores && !uf.isEmpty()) {
        opcoes.urlQrCode = Servidores->endereco(QStringLiteral("NFCe"), ServicoSefaz::UrlQRCode, uf, Ambiente, QStringLiteral("moNormal"));
        opcoes.urlConsulta =
            Servidores->endereco(QStringLiteral("NFCe"), ServicoSefaz::UrlConsultaChave, uf, Ambiente, QStringLiteral("moNormal"));
    }
    return opcoes;
}

void TspdNFCe::ExportarDanfce(const QString &, const QString &xml, const QString &, int formato, const QString &arquivo, bool)
{
    exportarDocumento(DocumentoAuxiliar::Danfce, xml, opcoesDanfce(xml), formato, arquivo);
}

void TspdNFCe::ImprimirDanfce(const QString &, const QString &xml, const QString &, const QString &impressora)
{
    imprimirDocumento(DocumentoAuxiliar::Danfce, xml, opcoesDanfce(xml), impressora);
}

} // namespace korva::fiscal
