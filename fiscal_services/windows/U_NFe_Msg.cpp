#include "fiscal_services/windows/U_NFe_Msg.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korva::fiscal_services {

namespace {
constexpr int kAlturaFechada = 233;
constexpr int kAlturaAberta = 370;
constexpr int kLargura = 740;
} // namespace

TF_NFe_Msg::TF_NFe_Msg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_NFe_Msg"));
    setWindowTitle(QStringLiteral("Atenção"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    Panel_Topo = new QWidget(this);
    Panel_Topo->setObjectName(QStringLiteral("Panel_Topo"));
    auto *topo = new QHBoxLayout(Panel_Topo);
    topo->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(Panel_Topo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Label1 = new QLabel(QStringLiteral("Não foi gerado arquivo NF-e para a(s) nota(s) abaixo:"), Panel_Topo);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    topo->addWidget(Image1);
    topo->addWidget(Label1, 1);
    layout->addWidget(Panel_Topo);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(3);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(80);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->setShowGrid(false);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setMinimumHeight(60);
    layout->addWidget(StringGrid1, 1);

    Panel_Botoes = new QWidget(this);
    Panel_Botoes->setObjectName(QStringLiteral("Panel_Botoes"));
    auto *botoes = new QHBoxLayout(Panel_Botoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    BitBtn_Dica = new QPushButton(QStringLiteral("Dica >>"), Panel_Botoes);
    BitBtn_Dica->setObjectName(QStringLiteral("BitBtn_Dica"));
    BitBtn_Ok = new QPushButton(QStringLiteral("OK"), Panel_Botoes);
    BitBtn_Ok->setObjectName(QStringLiteral("BitBtn_Ok"));
    botoes->addStretch(1);
    botoes->addWidget(BitBtn_Ok);
    botoes->addWidget(BitBtn_Dica);
    layout->addWidget(Panel_Botoes);

    Panel_Dica = new QWidget(this);
    Panel_Dica->setObjectName(QStringLiteral("Panel_Dica"));
    auto *dica = new QVBoxLayout(Panel_Dica);
    dica->setContentsMargins(0, 0, 0, 0);
    GroupBox_Dica = new QGroupBox(QStringLiteral("Dica"), Panel_Dica);
    GroupBox_Dica->setObjectName(QStringLiteral("GroupBox_Dica"));
    auto *grupo = new QVBoxLayout(GroupBox_Dica);
    Memo_Dica = new QPlainTextEdit(GroupBox_Dica);
    Memo_Dica->setObjectName(QStringLiteral("Memo_Dica"));
    Memo_Dica->setReadOnly(true);
    Memo_Dica->setPlainText(QStringList{
        QStringLiteral("Possivelmente as notas acima não foram geradas por ausência de dados obrigatórios para a Nota Fiscal "),
        QStringLiteral("Eletrônica, por favor, verifique as seguintes situações:"),
        QString(),
        QStringLiteral("- No cadastro de Empresa/Cliente/Fornecedor, verifique se o campo CEP está relacionado a um CEP "),
        QStringLiteral("cadastrado no sistema;"),
        QString(),
        QStringLiteral("- No cadastro de CEP verifique se o campo Cidade está preenchido;"),
    }.join(QLatin1Char('\n')));
    Memo_Dica->setMinimumHeight(60);
    grupo->addWidget(Memo_Dica);
    dica->addWidget(GroupBox_Dica);
    layout->addWidget(Panel_Dica, 1);

    connect(BitBtn_Ok, &QPushButton::clicked, this, [this] { BitBtn_OkClick(); });
    connect(BitBtn_Dica, &QPushButton::clicked, this, [this] { BitBtn_DicaClick(); });
    resize(kLargura, kAlturaFechada);
}

void TF_NFe_Msg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Panel_Dica->hide();
    BitBtn_Dica->setText(QStringLiteral("Dica >>"));
    resize(width(), kAlturaFechada);
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    BitBtn_Dica->setFocus();
}

void TF_NFe_Msg::BitBtn_DicaClick()
{
    const bool mostra = !Panel_Dica->isVisible();
    Panel_Dica->setVisible(mostra);
    BitBtn_Dica->setText(mostra ? QStringLiteral("Dica <<") : QStringLiteral("Dica >>"));
    resize(width(), mostra ? kAlturaAberta : kAlturaFechada);
}

void TF_NFe_Msg::BitBtn_OkClick()
{
    close();
}

void TF_NFe_Msg::preencher_grid(const std::vector<NotaNaoGerada> &mtx_nota, qint16 mtx_linha)
{
    const int linhas = std::min<int>(mtx_linha, int(mtx_nota.size()));
    StringGrid1->setRowCount(linhas);
    for (int r = 0; r < linhas; ++r)
        for (int c = 0; c < 3; ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem(mtx_nota[std::size_t(r)][std::size_t(c + 1)]));
    // The columns' widths, wider where a text would not fit in them.
    const int larguras[3] = {100, 60, 326};
    for (int c = 0; c < 3; ++c) {
        StringGrid1->resizeColumnToContents(c);
        StringGrid1->setColumnWidth(c, std::max(larguras[c], StringGrid1->columnWidth(c) + 8));
    }
}

} // namespace korva::fiscal_services
