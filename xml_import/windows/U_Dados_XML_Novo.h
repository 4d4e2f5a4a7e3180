#pragma once

#include "forms/bases/U_Single_Form5.h"

#include <QGroupBox>
#include <QList>
#include "xml_import/core/RecebimentoXml.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class QRadioButton;

namespace korva::xml_import {

// A group of radio buttons of its own value (not bound to a field): the index of the one chosen.
class GrupoOpcoes : public QGroupBox
{
    Q_OBJECT
public:
    GrupoOpcoes(const QString &titulo, const QStringList &itens, QWidget *parent = nullptr);
    int ItemIndex() const;
    // Chooses the button and reports the change, as a click does.
    void SetItemIndex(int index);
    QRadioButton *button(int index) const { return m_botoes.value(index); }

Q_SIGNALS:
    void changed();

private:
    QList<QRadioButton *> m_botoes;
};

class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

// "Dados XML": a supplier document into the import. An NF-e by its access key from the company's document
// manager (in developer mode from a local file), a CT-e from one file or the CT-e files of a folder whose
// names contain a key; the layout version chooses the import window, and an NF-e must be new, addressed to
// the company and from a registered supplier. The CT-e folders are remembered per user; a CT-e of a folder
// moves into the backup folder once imported.
class TF_Dados_XML_Novo : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Dados_XML_Novo(QWidget *parent = nullptr);
    ~TF_Dados_XML_Novo() override;

    // Reads the company's parameters (each missing one raises), chooses "NFe" and shows the dialog modally.
    void ImportaXML(QObject *Sender, const QVariant &CodigoEmpresa);
    // The same preparation without showing (ImportaXML shows after it).
    void preparaEmpresa(const QVariant &CodigoEmpresa);
    // "&Importa" and the context menu's "Importa".
    void B_ImportaClick();
    void Importar1Click() { B_ImportaClick(); }
    // Moves the CT-e file of the last folder import into the backup folder (only in "CTe" / "Pasta").
    void moverXML();

    QString retornaVersao(const QByteArray &sfile, const QString &retorno);
    // Hands a document to the import window of its version and shows it.
    void inicializaDePara(const QByteArray &sXML, const QString &sEspecie);
    void salvarRegistro(const QString &dir, const QString &campo);
    QString carregarRegistro(const QString &campo);
    QString retiraCaracteres(const QString &retorno) { return korva::xml_import::retiraCaracteres(retorno); }

    void RGPTIPOClick();
    void RGTipoImportacaoClick();
    void b_arquivoClick();
    void btnImportacaoPastaClick();
    void btnCaminhoBackupClick();
    void edt_ChaveAcessoExit();
    void edtCaminhoBackupExit();
    // Ctrl+Shift+M.
    void alternaModoDesenvolvedor();

    // What a folder import reported last: the files imported and the ones refused with their reasons.
    const ResultadoLote &ultimoLote() const { return m_lote; }

    // Chooses a file or folder; tests put their own (no dialog opens then).
    std::function<QString(const QString &inicio)> escolheArquivo;
    std::function<QString(const QString &inicio)> escolhePasta;

    GrupoOpcoes *RGPTIPO = nullptr;          // "NFe" (0), "CTe" (1)
    GrupoOpcoes *RGTipoImportacao = nullptr; // "Arquivo" (0), "Pasta" (1)
    QLabel *lblComando = nullptr;
    QLineEdit *edt_ChaveAcesso = nullptr;
    QLabel *lblChaveAcesso = nullptr;
    QLineEdit *edtChaveAcesso = nullptr;
    QLabel *lblCaminhoBackup = nullptr;
    QLineEdit *edtCaminhoBackup = nullptr;
    QToolButton *b_arquivo = nullptr;
    QToolButton *btnImportacaoPasta = nullptr;
    QToolButton *btnCaminhoBackup = nullptr;
    QToolButton *B_Importa = nullptr;
    QAction *Importar1 = nullptr;

    ParametrosRecebimento Parametros;
    QString ServerURL;
    QString delimitador;
    QVariant codEmpresa;
    bool vAtivaModoDesenvolvedor = false;
    QString CaminhoChaveAcesso, CaminhoChaveAcessoBackup;
    QString Erro, MsgErro, CNPJDestinatario;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void importaNFe();
    void importaArquivoCTe();
    void importaPastaCTe();
    // The import window of a version, created and loaded; nullptr when the version is refused (after the
    // warning).
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *criaJanela(const QByteArray &texto, const QString &especie, const QString &versao,
                                                         const QString &chave);
    void mostraControlesPasta(bool pasta);
    void atualizaTitulo();
    QString ufEmpresa() const;
    double empresa() const { return codEmpresa.toDouble(); }
    QString m_arquivoEncontrado; // the file of the last folder import, and its text
    QByteArray m_textoEncontrado;
    ResultadoLote m_lote;
};

extern TF_Dados_XML_Novo *F_Dados_XML_Novo;

// Puts the dialog's creation in place for the entry-invoice list window (called when the module loads).
void registraDadosXml();

} // namespace korva::xml_import
